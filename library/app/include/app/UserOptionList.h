#pragma once
// A list of option pages: its children, in child order. A child of another
// class counts but gives no page. Remembers the page shown last.

#include "app/Component.h"

#include "platform/gui/OptionsDialog.h"

class UserOptionList: public Component,
					  public IUserOptionList
{
public:
	DECLARE_CLASS (UserOptionList, Component)

	/** An empty name becomes "UserOptions". */
	explicit UserOptionList (const String& name = String (), const String& title = String ());
	UserOptionList (const UserOptionList& prototype);

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }
	Object* clone () const override { return new UserOptionList (*this); }

	// IUserOptionList
	const String& getName () const override { return ObjectNode::getName (); }
	String getTitle () const override { return Component::getTitle (); }
	int32_t countOptions () const override { return countChildren (); }
	IUserOption* getOption (int32_t index) const override;
	String getLastSelected () const override { return lastSelected; }
	void setLastSelected (const String& name) override { lastSelected = name; }

	/** "lastSelected" alone (kept when missing); no parameters. */
	bool load (const Storage& storage) override;
	bool save (const Storage& storage) const override;

	IUserOptionList* asOptionList () { return static_cast<IUserOptionList*> (this); }

private:
	String lastSelected;
};
