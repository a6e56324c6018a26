/*
 * Walks an attribute tree recursively and reports it to a handler as start, value and end calls.
 * writeValue picks the form of a value and hands containers to writeObject or writeList, which
 * call it back for their members, all on one depth count. A false answer travels up and ends the
 * whole write, with the open containers left unclosed.
 */
#include "json/AttributeTreeWriter.h"

#include "storage/AttributeQueue.h"
#include "storage/Attributes.h"
#include "storage/JsonArchive.h"
#include "storage/Storage.h"

namespace {

/** Counts one level of nesting while it lives. */
struct Level
{
	int32_t& depth;
	// The parameter hides the member inside the initializer, so the caller's counter is raised and
	// the member then refers to it.
	explicit Level (int32_t& depth)
	: depth (++depth)
	{}
	~Level () { depth--; }
};

} // namespace

bool AttributeTreeWriter::writeObject (const String& key, const Attributes& attributes)
{
	Level level (depth);
	// The level is counted before the test: the 1000th is still written, the 1001st refused.
	if (depth > kMaxDepth || !writer.startObject (key))
		return false;
	for (int32_t i = 0; i < attributes.countAttributes (); i++)
	{
		Attribute* attribute = attributes.getAttributeAt (i);
		// A copy keeps the value alive even if a typed object's save changes the list.
		Variant value (attribute->getValue ());
		if (!writeValue (String (attribute->getName ().str ()), value))
			return false;
	}
	return writer.endObject (key);
}

bool AttributeTreeWriter::writeList (const String& key, const AttributeQueue& queue)
{
	Level level (depth);
	if (depth > kMaxDepth || !writer.startArray (key))
		return false;
	String noKey;
	for (int32_t i = 0; i < queue.count (); i++)
	{
		Attribute* item = queue.getItem (i);
		// A missing item is written as an empty value, so the later ones keep their positions.
		Variant value (item ? item->getValue () : Variant ());
		if (!writeValue (noKey, value))
			return false;
	}
	return writer.endArray (key);
}

bool AttributeTreeWriter::writeValue (const String& key, const Variant& value)
{
	if (!value.isObject ())
		return writer.setValue (key, value);

	Object* object = Object::fromUnknown (value.getObject ());
	if (object == nullptr)
		return writer.setValue (key, Variant ());
	if (object->canCast (Attributes::classRecord))
		return writeObject (key, *static_cast<Attributes*> (object));
	if (object->canCast (AttributeQueue::classRecord))
		return writeList (key, *static_cast<AttributeQueue*> (object));
	if ((archive.getFlags () & JsonArchive::kTypedObjects) == 0)
		return writer.setValue (key, Variant ());

	// The object saves itself into a temporary list, which is then written like any other and may
	// hold further typed objects.
	AutoPtr<Attributes> members (new Attributes);
	if (!object->save (Storage (*members, &archive)))
		return false;
	String typeName (object->getClassRecord ().getPersistentName ());
	members->setAttribute (JsonArchive::kTypeIdKey, Variant (typeName.getObject (), true));
	return writeObject (key, *members);
}
