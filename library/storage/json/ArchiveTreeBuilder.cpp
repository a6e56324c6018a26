/*
 * Turns the plain tree of a parse into one that holds real objects. The base class fills the root
 * while the parser runs; the destructor then walks the tree and replaces nested lists that name a
 * class by an object of that class, loaded from that very list. The walk goes bottom up, so an
 * object finds its nested objects already made when its load runs.
 */
#include "json/ArchiveTreeBuilder.h"

#include "core/object/BaseRuntime.h"
#include "core/object/ObjectArray.h"
#include "storage/AttributeQueue.h"
#include "storage/Attributes.h"
#include "storage/JsonArchive.h"
#include "storage/Storage.h"
#include "storage/StorageClassFlags.h"

// The root is not pushed beforehand: the document's outermost object opens it.
ArchiveTreeBuilder::ArchiveTreeBuilder (Attributes& root, Archive& archive)
: AttributeTreeBuilder (root, false),
  archive (archive)
{}

ArchiveTreeBuilder::~ArchiveTreeBuilder ()
{
	if (archive.getFlags () & JsonArchive::kTypedObjects)
		resolveTypedObjects (root, archive);
}

bool ArchiveTreeBuilder::makeTypedObject (Attributes& list, Archive& archive, Object*& out)
{
	out = nullptr;
	Variant typeId;
	// Without a type entry the list stays a plain list. Once a name is found the answer is true,
	// and the caller replaces the list, if need be by null.
	if (!list.getAttribute (typeId, JsonArchive::kTypeIdKey))
		return false;
	String text;
	typeId.toString (text);
	MutableCString name (text, TextEncoding::kASCII);
	if (name.isEmpty ())
		return false;

	// Documents come from network peers too: only classes that carry data
	// and say so are made from a name found in one. An array makes only
	// such items itself, so it may be made too; its record is another
	// library's static object, marked here on first need.
	[[maybe_unused]] static const bool arraysAllowed = [] {
		ObjectArray::classRecord.setFlags (ObjectArray::classRecord.getStoredFlags () |
		                                   StorageClassFlags::kTypedObjectAllowed);
		return true;
	}();
	const ClassRecord* record = BaseRuntime::instance ().getClassRegistry ().findClass (name.str ());
	if (record == nullptr || (record->getStoredFlags () & StorageClassFlags::kTypedObjectAllowed) == 0)
		return true;
	Object* object = record->createInstance ();
	if (object == nullptr)
		return true;
	if (!object->load (Storage (list, &archive)))
	{
		// out is still null here, so the element ends as null and not as a half-loaded object.
		object->release ();
		return true;
	}
	out = object;
	return true;
}

void ArchiveTreeBuilder::resolveElement (Attribute& item, Archive& archive)
{
	Attributes* nested = unknownCast<Attributes> (item.getValue ().getObject ());
	if (nested == nullptr)
		return;
	resolveTypedObjects (*nested, archive);
	Object* object = nullptr;
	// The list is replaced only now, after load has read from it; the new value takes over the
	// reference from createInstance.
	if (makeTypedObject (*nested, archive, object))
		item.setValue (Variant (object ? object->asUnknown () : nullptr), IAttributeList::kTakeReference);
}

void ArchiveTreeBuilder::resolveTypedObjects (Attributes& list, Archive& archive)
{
	// Elements are replaced in place, so the index stays valid. The list passed in is itself left
	// a list.
	for (int32_t i = 0; i < list.countAttributes (); i++)
	{
		Attribute* attribute = list.getAttributeAt (i);
		IUnknown* value = attribute->getValue ().getObject ();
		if (value == nullptr)
			continue;
		if (unknownCast<Attributes> (value))
			resolveElement (*attribute, archive);
		else if (AttributeQueue* queue = unknownCast<AttributeQueue> (value))
		{
			for (int32_t k = 0; k < queue->count (); k++)
				if (Attribute* item = queue->getItem (k))
					resolveElement (*item, archive);
		}
	}
}
