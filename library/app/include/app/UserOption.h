#pragma once
// A page of the options dialog: a component whose view is a form of the
// application's theme. Subclasses set the form name and mark the page
// modified when the user changed something that apply must store.

#include "app/Component.h"

#include "platform/gui/OptionsDialog.h"

class Image;

class UserOption: public Component,
				  public IUserOption
{
public:
	DECLARE_CLASS (UserOption, Component)

	explicit UserOption (const String& name = String (), const String& title = String ());
	UserOption (const UserOption& prototype);
	~UserOption () override;

	/** The translated page title "General". */
	static const String& generalTitle ();

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }
	Object* clone () const override { return new UserOption (*this); }

	// IUserOption
	const String& getName () const override { return ObjectNode::getName (); }
	/** The title as stored, empty when none (no fallback to the name). */
	String getTitle () const override;
	/** The stand-in image for "OptionIcon:" + name of the visual style; null
	    without a style or without that image. Owned by the page. */
	IUnknown* getIcon () override;
	bool needsApply () override { return modified; }
	bool apply () override;
	void open () override;
	void close () override {}

	/** For the view name "Options": the form view with this page as controller. */
	IUnknown* createView (const CString& name, const Variant& data, const Rect& bounds) override;
	/** A changed parameter is passed on as "changed" to the page's observers. */
	void notify (ISubject* subject, IMessage& message) override;

	const CString& getFormName () const { return formName; }
	void setFormName (const CString& name) { formName = name; }
	bool isModified () const { return modified; }
	void setModified (bool state) { modified = state; }

protected:
	MutableCString formName;
	bool modified = false;

private:
	AutoPtr<Image> icon;
};
