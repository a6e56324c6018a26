#pragma once
// One row of a list view model: a title, an optional icon, an enabled and
// a checked flag, and named details that the model shows in its detail
// columns. Items are scriptable ("title", "icon", "details") and compare by
// title, so that a list sorts without a sorter. The same unit registers a
// clipboard converter that turns a list of items into plain text, one title
// per line.

#include "app/ItemModel.h"

#include "core/object/Object.h"
#include "core/values/String.h"

struct IImage;
class Attributes;

class ListViewItem: public Object
{
	DECLARE_CLASS (ListViewItem, Object)

public:
	ListViewItem ()
	: ListViewItem (String ())
	{}
	explicit ListViewItem (const String& title);
	explicit ListViewItem (const char* title);
	~ListViewItem () override;

	const String& getTitle () const { return title; }
	void setTitle (const String& text) { title = text; }
	/** Retained; null removes the icon. */
	void setIcon (IImage* image);
	/** No reference added; null when none. */
	IUnknown* getAttachment () const { return attachment; }
	/** The details, made on first use and owned by the item. */
	Attributes& getDetails ();

	bool enabled = true;
	bool checked = false;

	/** No reference added; null when none. */
	virtual IImage* getIcon () const { return icon; }
	/** False without details; else whether the key exists. */
	virtual bool getDetail (Variant& value, const CString& key) const;
	/** The detail as an image fitted into the cell, or as a text line;
	    false when the item has no such detail. */
	virtual bool drawDetail (const CellDrawInfo& info, const CString& key, int32_t alignment);
	virtual CString getKey () const { return CString (); }
	/** The bounds of a detail's text in the font; false for a missing
	    detail or one that is an object. */
	virtual bool measureDetail (Rect& bounds, const CString& key, const GraphicsFont& font) const;
	virtual bool queryCell (String& out, const CString& key) const { return false; }
	/** The scripting interface, retained. */
	virtual IObject* getScriptObject ();

	/** Another item: its title against this one's, case-sensitive. */
	int compare (const Object& other) const override;
	bool toString (String& text, int flags = 0) const override;
	Object* clone () const override;
	bool getProperty (Variant& value, const CString& name) override;
	bool setProperty (const CString& name, const Variant& value) override;

private:
	String title;
	IUnknown* attachment = nullptr;
	IImage* icon = nullptr;
	Attributes* details = nullptr;
};
