/*
 * Reads and writes attribute trees as JSON text. Writing runs an AttributeTreeWriter over the tree
 * into the handler from createWriter; reading lets parse feed an ArchiveTreeBuilder that fills the
 * caller's list. A subclass can replace these two virtual methods to use another encoding with the
 * same tree logic.
 */
#include "storage/JsonArchive.h"
#include "storage/AttributeQueue.h"
#include "storage/Attributes.h"

#include "json/ArchiveTreeBuilder.h"
#include "json/AttributeTreeWriter.h"

#include "text/json/JsonExports.h"

const CString JsonArchive::kMimeType ("application/json");
const CString JsonArchive::kTypeIdKey ("__typeid");

JsonArchive::JsonArchive (IStream* stream, Object* context, const char* type)
: Archive (stream, context, type)
{}

// With typed objects the tree may hold objects as they are; without them nested data has to come
// as lists, since the tree writer puts null for other objects.
bool JsonArchive::needsNestedLists () const
{
	return (flags & kTypedObjects) == 0;
}

IAttributeHandler* JsonArchive::createWriter ()
{
	return JsonStringify (getStream (), (flags & kCompact) ? 1 : 0);
}

tresult JsonArchive::parse (IAttributeHandler& handler)
{
	return JsonParse (getStream (), &handler);
}

bool JsonArchive::writeAttributes (const CString& name, Attributes& attributes)
{
	// The writer puts out what it still buffers when it is released.
	AutoPtr<IAttributeHandler> writer (createWriter ());
	if (!writer)
		return false;
	AttributeTreeWriter treeWriter {*this, *writer};
	return treeWriter.writeObject (String (), attributes);
}

bool JsonArchive::readAttributes (const CString& name, Attributes& attributes)
{
	if (getStream () == nullptr)
		return false;
	tresult result;
	{
		// Typed objects are resolved when the builder goes, also after a failed parse.
		ArchiveTreeBuilder builder (attributes, *this);
		// The result is kept outside the block, so the builder's destructor has finished with the
		// list before the method returns.
		result = parse (builder);
	}
	return result == kResultOk;
}

bool JsonArchive::writeQueue (AttributeQueue& queue)
{
	AutoPtr<IAttributeHandler> writer (createWriter ());
	if (!writer)
		return false;
	AttributeTreeWriter treeWriter {*this, *writer};
	return treeWriter.writeList (String (), queue);
}

const FileType& JsonArchive::getFileType ()
{
	return FileType::getFileType (FileType::kJson);
}

bool JsonArchive::isJsonData (const void* buffer, uint32_t length)
{
	if (buffer == nullptr || length == 0)
		return false;
	// The first byte with bit 0x20 set: "[" becomes "{", white space stays.
	uint8_t first = *static_cast<const uint8_t*> (buffer);
	// 0x5B | 0x20 is 0x7B, and 0x7B stays as it is. Only the first byte counts, so text with
	// leading white space gives false.
	return (first | 0x20) == '{';
}
