/*
 * Stores an attribute list as one queue of whole Attribute objects, so the names do not become
 * keys of the target and the order is kept. Loading drains that queue, so a second load from the
 * same storage finds nothing and leaves the list empty.
 */
#include "storage/PersistentAttributes.h"
#include "storage/Storage.h"

Object* PersistentAttributes::clone () const
{
	return new PersistentAttributes (*this);
}

bool PersistentAttributes::save (const Storage& storage) const
{
	Attributes& target = storage.getAttributes ();
	for (int32_t i = 0; i < countAttributes (); i++)
	{
		Attribute* attribute = getAttributeAt (i);
		target.queueAttribute ("", Variant (attribute->asUnknown ()), kShare);
	}
	return true;
}

bool PersistentAttributes::load (const Storage& storage)
{
	Attributes& source = storage.getAttributes ();
	if (&source == this)
		return true;
	removeAll ();
	while (Object* object = source.unqueueObject ("", Attribute::classRecord))
	{
		Attribute* attribute = static_cast<Attribute*> (object);
		setAttribute (attribute->getName (), attribute->getValue (), kShare);
		// unqueueObject handed over this reference; kShare above lets an object value outlive the
		// attribute.
		attribute->release ();
	}
	return true;
}
