/*
 * Builds typed reads and writes on the list primitives getAttribute, setAttribute and
 * unqueueAttribute. Reads fetch a Variant by key, test its type and convert it, reporting a miss
 * as null, false or 0. Numbers written as hex text by setHexValue come back through getIntValue.
 * Objects from the read side are borrowed, while unqueueObject hands over a reference.
 */
#include "storage/AttributeViews.h"

#include "core/object/Object.h"
#include "core/values/Variant.h"

Object* AttributeReadView::getObjectAttribute (const CString& key) const
{
	Variant value;
	if (!getReadList ().getAttribute (value, key) || !value.isObject ())
		return nullptr;
	// Borrowed: the list keeps its reference (or the owner keeps a borrowed one alive).
	return Object::fromUnknown (value.getObject ());
}

Object* AttributeReadView::getObjectOfClass (const CString& key, const ClassRecord& record) const
{
	Object* object = getObjectAttribute (key);
	return object && object->canCast (record) ? object : nullptr;
}

bool AttributeReadView::getString (const CString& key, String& out) const
{
	Variant value;
	if (!getReadList ().getAttribute (value, key))
		return false;
	if (value.isString ())
	{
		out = String (value.getStringObject ());
		return true;
	}
	if (value.isObject ())
	{
		Object* object = Object::fromUnknown (value.getObject ());
		return object && object->toString (out);
	}
	return value.toString (out);
}

bool AttributeReadView::getCString (const CString& key, MutableCString& out, uint32_t encoding) const
{
	String text;
	if (!getString (key, text))
		return false;
	// Reached only after the lookup worked, so a miss leaves the caller's out as it was.
	out.empty ();
	out = MutableCString (text, encoding);
	return true;
}

int32_t AttributeReadView::getIntValue (const CString& key) const
{
	Variant value;
	if (!getReadList ().getAttribute (value, key))
		return 0;
	if (value.isInt ())
		return static_cast<int32_t> (value.getInt ());
	if (value.isFloat ())
		return static_cast<int32_t> (value.getFloat ());
	// Text is read as hex, into 64 bits so that an unsigned 32-bit value from setHexValue fits:
	// "FFFFFFFF" gives 4294967295, which narrows to -1.
	if (value.isString ())
	{
		int64_t number = 0;
		if (String (value.getStringObject ()).getHexValue (number))
			return static_cast<int32_t> (number);
	}
	return 0;
}

bool AttributeWriteView::setHexValue (const CString& key, uint32_t value)
{
	String text;
	text.appendHexValue (value, 8);
	return getWriteList ().setAttribute (key, Variant (text.getObject (), true), IAttributeList::kBorrow);
}

bool AttributeWriteView::setCString (const CString& key, const char* text, uint32_t encoding)
{
	String converted (encoding, text);
	return getWriteList ().setAttribute (key, Variant (converted.getObject (), true), IAttributeList::kBorrow);
}

// Objects of another class are released and lost on the way to a match. An entry that is no object
// is consumed too and ends the search, so null does not prove the queue empty. The caller must
// release the result.
Object* AttributeWriteView::unqueueObject (const CString& key, const ClassRecord& record)
{
	for (;;)
	{
		Variant value;
		if (!getWriteList ().unqueueAttribute (key, value) || !value.isObject () || value.getObject () == nullptr)
			return nullptr;
		// The value carries the queue's reference without kShared.
		IUnknown* unknown = value.getObject ();
		Object* object = Object::fromUnknown (unknown);
		if (object == nullptr)
		{
			unknown->release ();
			return nullptr;
		}
		if (object->canCast (record))
			return object;
		object->release ();
	}
}
