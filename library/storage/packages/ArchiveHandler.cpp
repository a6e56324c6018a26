/*
 * Reads and writes the items of one package by path. Loads open a stream and pass it to an
 * XmlArchive, a storable or a memory stream; saves wrap their data in an ArchiveSaveTask, which
 * addSaveTask either queues with the package's writer or runs at once into the item's file. The
 * context goes along with the XML archives, so objects can find the handler again through
 * getFromStorage, and it also keeps array tasks and array streams under their item path. Array
 * elements need a deferring package and must be added before it runs its queue.
 */
#include "storage/ArchiveHandler.h"

#include "files/FileReplacement.h"
#include "packages/ObjectSaveTask.h"
#include "packages/StorableSaveTask.h"
#include "packages/StreamCopyTask.h"
#include "storage/FileUtilities.h"
#include "storage/IPackageHandler.h"
#include "storage/IStorable.h"
#include "storage/Storage.h"
#include "storage/Url.h"
#include "storage/XmlArchive.h"

#include "core/portable/DebugOutput.h"
#include "core/values/Variant.h"
#include "text/streams/IMemoryStream.h"

DEFINE_CLASS_ABSTRACT (ArchiveHandler, Object, "ArchiveHandler");

const CString ArchiveHandler::kContextKey ("ArchiveHandler");
const CString ArchiveHandler::kArrayPrefix ("array:");

namespace {

/** The handler of the package being loaded or saved; see the constructor. */
ArchiveHandler* registeredHandler = nullptr;

Url itemUrl (const String& path)
{
	Url url;
	url.setPath (path, Url::kDetectType);
	return url;
}

// The context key of an array item: "a/list" gives "array:a/list", which keeps it apart from
// kContextKey.
MutableCString arrayKey (const String& path)
{
	MutableCString key (ArchiveHandler::kArrayPrefix);
	key.append (MutableCString (path, TextEncoding::kUTF8));
	return key;
}

// The writer comes with a reference the caller must release, hence the AutoPtr at the call sites;
// null means the package has no deferred writing.
IPackageWriter* queryWriter (IPackageFileSystem& package)
{
	IPackageWriter* writer = nullptr;
	if (package.queryInterface (IPackageWriter::kIID, reinterpret_cast<void**> (&writer)) != kResultOk)
		return nullptr;
	return writer;
}

} // namespace

ArchiveHandler::ArchiveHandler (IPackageFileSystem& package, const char* type)
: type (type ? type : ""),
  package (package)
{
	package.retain ();
	// Borrowed because the context is a member of this handler: a counted reference to itself
	// would keep the handler alive for good.
	context.setAttribute (kContextKey, Variant (asUnknown ()), IAttributeList::kBorrow);
	// One handler per package is registered; a further handler of the same
	// package shares what the registered one shares.
	if (registeredHandler == nullptr)
		registeredHandler = this;
	else if (&registeredHandler->package == &package)
		shared = AutoPtr<Object>::shared (registeredHandler->shared);
}

ArchiveHandler::~ArchiveHandler ()
{
	// Only the registered handler clears the pointer; a further handler of the same package may go
	// earlier without unregistering the first.
	if (registeredHandler == this)
		registeredHandler = nullptr;
	context.removeAll ();
	package.release ();
}

// The other end of kContextKey: works for storages that carry a handler's context, and gives null
// when the entry is absent or of another class.
ArchiveHandler* ArchiveHandler::getFromStorage (const Storage& storage)
{
	Object* object = storage.getContextObject (kContextKey);
	return object && object->canCast (classRecord) ? static_cast<ArchiveHandler*> (object) : nullptr;
}

void ArchiveHandler::setShared (Object* object)
{
	// Takes a reference of its own, so the caller keeps the one it has. Handlers made earlier do
	// not see the change, as they copied the pointer in their constructor.
	shared = AutoPtr<Object>::shared (object);
}

IStream* ArchiveHandler::openStream (const String& path, int32_t mode)
{
	Url url (itemUrl (path));
	return package.openStream (url, mode, nullptr);
}

// A missing item returns false silently, while one that opens but does not load also prints a
// message; callers can thus probe for optional items.
bool ArchiveHandler::loadItem (const String& path, const CString& rootName, Object& object, uint32_t flags)
{
	AutoPtr<IStream> stream (openStream (path, IFileSystem::kReadMode));
	if (!stream)
		return false;
	XmlArchive archive (stream, &context, type.str ());
	archive.setFlags (flags);
	bool result = archive.loadObject (rootName, object);
	if (!result)
		DebugOutput::print ("Failed to load \"%s\" from package!\n", MutableCString (path).str ());
	return result;
}

bool ArchiveHandler::loadStorable (const String& path, IStorable& storable)
{
	AutoPtr<IStream> stream (openStream (path, IFileSystem::kReadMode));
	if (!stream)
		return false;
	bool result = storable.load (*stream);
	if (!result)
		DebugOutput::print ("Failed to load \"%s\" from package!\n", MutableCString (path).str ());
	return result;
}

IMemoryStream* ArchiveHandler::loadItemContent (const String& path)
{
	AutoPtr<IStream> stream (openStream (path, IFileSystem::kReadMode));
	return stream ? FileUtilities::loadStreamContent (*stream) : nullptr;
}

// A package without the writer interface counts as writing at once, the same test addSaveTask and
// copyItem make.
bool ArchiveHandler::isDeferred () const
{
	AutoPtr<IPackageWriter> writer (queryWriter (package));
	return writer && writer->getWriteState () != IPackageWriter::kWriteAtOnce;
}

// Takes over the caller's reference to the task on each path, failures included. For a deferring
// package true only means queued; the outcome of the write shows when the queue runs.
bool ArchiveHandler::addSaveTask (const String& path, ArchiveSaveTask* task, int32_t flags)
{
	AutoPtr<ArchiveSaveTask> held (task);
	if (!task)
		return false;
	AutoPtr<IPackageWriter> writer (queryWriter (package));
	if (writer && writer->getWriteState () != IPackageWriter::kWriteAtOnce)
	{
		Url url (itemUrl (path));
		// Detaching hands the reference to the writer; keeping it in held as well would release
		// the task twice.
		return writer->addSaveTask (url, held.detach (), flags);
	}
	Url url (itemUrl (path));
	IUnknown* observer = progress ? progress->asUnknown () : nullptr;
	// The lambda uses the task and the observer by reference, which holds because held keeps the
	// task until this call returns.
	return FileReplacement::replace (package, url,
	                                 [&] (IStream& stream) { return task->write (stream, observer) == kResultOk; });
}

bool ArchiveHandler::saveStorableItem (const String& path, IStorable& storable, const CString& type, int32_t flags)
{
	return addSaveTask (path, new StorableSaveTask (storable), flags);
}

bool ArchiveHandler::saveStreamItem (const String& path, IStream& stream, int32_t flags)
{
	return addSaveTask (path, new StreamCopyTask (stream), flags);
}

bool ArchiveHandler::saveObjectItem (const String& path, const CString& rootName, const Object& object, uint32_t flags)
{
	// The archive flags travel inside the task, where they reach the XmlArchive; the 0 is for the
	// queue's own flags.
	return addSaveTask (path, new ObjectSaveTask (*this, rootName, object, flags), 0);
}

bool ArchiveHandler::copyItem (IPackageFileSystem& sourcePackage, const String& sourcePath,
                               const String& destinationPath)
{
	Url source (itemUrl (sourcePath));
	AutoPtr<IPackageWriter> writer (queryWriter (package));
	if (writer && writer->getWriteState () != IPackageWriter::kWriteAtOnce)
	{
		Url destination (itemUrl (destinationPath));
		// A null destination tells the writer to keep the source's path. The Url is a local, so a
		// queueing writer has to copy it, as PackageFileSystem does.
		return writer->addCopy (sourcePackage, source, destinationPath.isEmpty () ? nullptr : &destination);
	}
	AutoPtr<IStream> from (sourcePackage.openStream (source, IFileSystem::kReadMode, nullptr));
	if (!from)
		return false;
	Url destination (itemUrl (destinationPath));
	return FileReplacement::replace (package, destination,
	                                 [&] (IStream& to) { return FileUtilities::copyStream (to, *from, nullptr, -1); });
}

// Returns the index under which openArrayElement later finds the element, or -1. The first element
// of a path queues one ArrayTask for the whole item, and later ones join that task, so the item
// keeps the first element's place in the queue. The element's reference is taken over even on
// failure.
int32_t ArchiveHandler::addArrayElement (const String& path, ArchiveSaveTask* elementTask)
{
	AutoPtr<ArchiveSaveTask> element (elementTask);
	// A package that writes at once would write the array task now, empty,
	// and drop it: later elements would be lost, so none are taken.
	if (!elementTask || !isDeferred ())
		return -1;
	MutableCString key (arrayKey (path));
	Object* found = context.getObjectAttribute (key);
	// openArrayElement stores an ArrayStream under the same key, so the class has to be checked
	// before the cast.
	ArrayTask* array = found && found->canCast (ArrayTask::classRecord) ? static_cast<ArrayTask*> (found) : nullptr;
	if (array == nullptr)
	{
		AutoPtr<ArrayTask> made (new ArrayTask);
		// The plain pointer stays usable after the detach below because the queue then holds the
		// task.
		array = made;
		// The package keeps the task until it has written it; the context
		// only names it.
		if (!addSaveTask (path, made.detach (), 0))
			return -1;
		context.setAttribute (key, Variant (array->asUnknown ()), IAttributeList::kBorrow);
	}
	// addElement takes the reference over and releases the task itself when it cannot store it.
	return array->addElement (element.detach ());
}

IStream* ArchiveHandler::openArrayElement (const String& path, int32_t index)
{
	MutableCString key (arrayKey (path));
	Object* found = context.getObjectAttribute (key);
	ArrayStream* array =
		found && found->canCast (ArrayStream::classRecord) ? static_cast<ArrayStream*> (found) : nullptr;
	if (array == nullptr)
	{
		// The ArrayStream takes over the opened stream. If the item could not be opened it gets
		// null, and its openElement then returns null for any index.
		array = new ArrayStream (openStream (path, IFileSystem::kReadMode));
		// The context becomes the owner, so further calls for this path reuse the stream and its
		// table instead of reading them again.
		context.setAttribute (key, Variant (array->asUnknown ()), IAttributeList::kTakeReference);
	}
	return array->openElement (index);
}
