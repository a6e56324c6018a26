#pragma once
// One named value of an attribute list. The value keeps strings always and
// objects by the ownership flags of IAttributeList.

#include "core/object/Object.h"
#include "core/values/CString.h"
#include "core/values/Variant.h"
#include "storage/IAttribute.h"

class Attribute: public Object,
				 public IAttribute
{
	DECLARE_CLASS (Attribute, Object)

public:
	Attribute () = default;
	/** An attribute with this name and a void value. */
	explicit Attribute (const CString& name);
	/** The name, and the value cloned when the other holds it, borrowed when not. */
	Attribute (const Attribute& other);
	Attribute& operator= (const Attribute&) = delete;

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	const CString& getName () const override { return name; }
	const Variant& getValue () const override { return value; }
	/** Replaces the value: strings are held, objects by the flags (IAttributeList::ValueFlags). */
	void setValue (const Variant& source, int32_t flags);
	/** Hands the value out; an object comes with the attribute's reference
	    (and without kShared), which the caller releases. The attribute is left void. */
	Variant detachValue ();

	Object* clone () const override;
	/** "id" gives the name, "value" the value; missing keys change nothing. */
	bool load (const Storage& storage) override;
	/** Writes "id" (the name) and "value". */
	bool save (const Storage& storage) const override;

private:
	MutableCString name;
	Variant value;
};
