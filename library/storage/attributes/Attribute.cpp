#include "storage/Attribute.h"
#include "storage/Attributes.h"
#include "storage/Storage.h"

namespace {

/** A held object value over the given pointer whose reference the caller hands over. */
Variant takeObject (IUnknown* object)
{
	Variant result (object, true);
	if (object)
		object->release ();
	return result;
}

} // namespace

Attribute::Attribute (const CString& name)
: name (name)
{}

Attribute::Attribute (const Attribute& other)
: Object (),
  name (other.name)
{
	setValue (other.value, other.value.isShared () ? IAttributeList::kClone : IAttributeList::kBorrow);
}

tresult Attribute::queryInterface (UIDRef iid, void** object)
{
	QUERY_INTERFACE (IAttribute)
	return Object::queryInterface (iid, object);
}

void Attribute::setValue (const Variant& source, int32_t flags)
{
	// The copy holds its own reference when the source held one; the old
	// value goes only after that, in case both are the same object.
	Variant newValue (source);
	if (newValue.isString ())
		newValue.share ();
	else if (newValue.isObject ())
	{
		IUnknown* object = newValue.getObject ();
		if (flags & IAttributeList::kTakeReference)
		{
			if (object && !newValue.isShared ())
				newValue = takeObject (object);
		}
		else if (flags & IAttributeList::kClone)
		{
			Object* original = Object::fromUnknown (object);
			if (original)
			{
				Object* copy = original->clone ();
				newValue = takeObject (copy ? copy->asUnknown () : nullptr);
			}
			else
				newValue.share ();
		}
		else if (flags & IAttributeList::kShare)
			newValue.share ();
	}
	value = newValue;
}

Variant Attribute::detachValue ()
{
	Variant result (value);
	if (result.isObject () && result.isShared ())
	{
		// The caller takes over the attribute's reference, without kShared.
		IUnknown* object = result.getObject ();
		result.setObject (object, false);
		if (object)
			object->retain ();
	}
	value.clear ();
	return result;
}

Object* Attribute::clone () const
{
	return new Attribute (*this);
}

bool Attribute::load (const Storage& storage)
{
	Attributes& list = storage.getAttributes ();
	Variant id;
	if (list.getAttribute (id, "id"))
	{
		String text;
		id.toString (text);
		name = MutableCString (text, TextEncoding::kASCII);
	}
	Variant stored;
	if (list.getAttribute (stored, "value"))
		setValue (stored, IAttributeList::kShare);
	return true;
}

bool Attribute::save (const Storage& storage) const
{
	Attributes& list = storage.getAttributes ();
	String id (name.str ());
	list.setAttribute ("id", Variant (id.getObject (), true), IAttributeList::kBorrow);
	list.setAttribute ("value", value, IAttributeList::kBorrow);
	return true;
}
