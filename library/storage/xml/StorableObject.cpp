/*
 * Gives an object persistence as XML, to a stream or to a file. The file methods only obtain the
 * stream and pass it to saveToStream or loadFromStream, which run the XML archive. invokeMethod
 * offers the two file methods to callers that work by message and method name.
 */
#include "storage/StorableObject.h"
#include "files/FileReplacement.h"
#include "storage/FileType.h"
#include "storage/IFileSystem.h"
#include "storage/IUrl.h"
#include "storage/XmlArchive.h"

#include "core/object/Message.h"

DEFINE_CLASS_HIDDEN (StorableObject, Object, "StorableObject");

namespace {

const ClassRecord::MethodRow storableMethods[] = {
	{"saveToFile", "path", "bool"},
	{"loadFromFile", "path", "bool"},
	{nullptr, nullptr, nullptr},
};

const bool recordsCompleted = [] {
	StorableObject::classRecord.setMethodTable (storableMethods);
	return true;
}();

} // namespace

tresult StorableObject::queryInterface (UIDRef iid, void** object)
{
	QUERY_INTERFACE (IStorable)
	return Object::queryInterface (iid, object);
}

bool StorableObject::getFileFormat (FileType& out) const
{
	out = XmlArchive::getFileType ();
	return true;
}

bool StorableObject::saveToStream (IStream& stream) const
{
	return XmlArchive::saveObjectToStream (*this, stream, 0);
}

bool StorableObject::loadFromStream (IStream& stream)
{
	return XmlArchive::loadObjectFromStream (*this, stream, 0);
}

bool StorableObject::saveToFile (IUrl& location) const
{
	return FileReplacement::replace (GetFileSystem (), location,
	                                 [this] (IStream& stream) { return saveToStream (stream); });
}

bool StorableObject::loadFromFile (IUrl& location)
{
	AutoPtr<IStream> stream (GetFileSystem ().openStream (location, IFileSystem::kReadMode));
	if (!stream)
		return false;
	return loadFromStream (*stream);
}

bool StorableObject::invokeMethod (Variant& result, IMessage& message)
{
	// One flag serves both names, since they differ only in the final call.
	const bool saving = messageIdEquals (message, "saveToFile");
	if (!saving && !messageIdEquals (message, "loadFromFile"))
		return Object::invokeMethod (result, message);

	bool done = false;
	// A missing argument, or one without the IUrl interface, leaves done false: the call still
	// counts as handled and its result is 0.
	IUnknown* argument = message.getArgCount () > 0 ? message.getArg (0).getObject () : nullptr;
	IUrl* location = nullptr;
	if (argument && argument->queryInterface (IUrl::kIID, reinterpret_cast<void**> (&location)) == kResultOk &&
	    location)
	{
		// queryInterface handed out a reference of its own, which held releases once the file call
		// is over.
		AutoPtr<IUrl> held (location);
		done = saving ? saveToFile (*location) : loadFromFile (*location);
	}
	result.setInt (done ? 1 : 0);
	return true;
}
