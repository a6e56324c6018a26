/*
 * Maps item locations to native paths inside one folder and carries out file operations there.
 * Each operation goes through toNativePath first and fails when the path is refused, so a new
 * operation must do the same to stay within the folder. Save tasks and copies collect in a queue
 * that runQueue works through in order, replacing one file per entry.
 */
#include "packages/PackageFileSystem.h"
#include "files/FileReplacement.h"

#include "storage/FileUtilities.h"
#include "storage/IArchiveSaveTask.h"
#include "text/streams/IStream.h"

#include "core/values/CString.h"
#include "platform/files/NativeFileSystem.h"
#include "platform/files/PackageFolder.h"

using PlatformFiles::NativeFileSystem;
using PlatformFiles::PackageFolder;

PackageFileSystem::PackageFileSystem (const std::string& path)
: folder (path)
{
	// Without trailing slashes the last component can be the id: "/data/song/" becomes
	// "/data/song" with the id "song". A lone "/" is kept.
	while (folder.size () > 1 && folder.back () == '/')
		folder.pop_back ();
	size_t slash = folder.rfind ('/');
	id = slash == std::string::npos ? folder : folder.substr (slash + 1);
}

PackageFileSystem::~PackageFileSystem () = default;

tresult PackageFileSystem::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<RefCounted, IPackageFileSystem, IPackageWriter> (this, iid, object);
}

bool PackageFileSystem::toNativePath (std::string& out, IUrl& item) const
{
	// Items are named by relative paths; a "package" location of this
	// package names them too.
	const String& protocol = item.getProtocol ();
	// An empty protocol is a plain relative path. The id of a "package" location is not compared
	// here; FolderPackage::resolveLocation picks the package by it.
	if (!protocol.isEmpty () && !(protocol == String ("package")))
		return false;
	const String& path = item.getPath ();
	// The path goes on as a zero-terminated string, so an embedded zero would cut it short and
	// name a different item.
	for (int32_t i = 0; i < path.length (); i++)
		if (path.charAt (i) == 0)
			return false;
	return PackageFolder::resolveItem (out, folder, MutableCString (path, TextEncoding::kUTF8).str ());
}

IStream* PackageFileSystem::openStream (IUrl& url, int32_t mode, IUnknown* context)
{
	std::string path;
	return toNativePath (path, url) ? NativeFileSystem::openStream (path, mode) : nullptr;
}

bool PackageFileSystem::fileExists (IUrl& url)
{
	std::string path;
	return toNativePath (path, url) && NativeFileSystem::exists (path);
}

bool PackageFileSystem::removeFile (IUrl& url, int32_t options)
{
	std::string path;
	return toNativePath (path, url) && NativeFileSystem::removeFile (path);
}

bool PackageFileSystem::createFolder (IUrl& url)
{
	std::string path;
	return toNativePath (path, url) && NativeFileSystem::createFolder (path);
}

bool PackageFileSystem::removeFolder (IUrl& url, int32_t options)
{
	std::string path;
	// Without kRemoveContent the native call is told not to delete the folder's content.
	return toNativePath (path, url) &&
	       NativeFileSystem::removeFolder (path, (options & IFileSystem::kRemoveContent) != 0);
}

bool PackageFileSystem::isCaseSensitive ()
{
	return NativeFileSystem::isCaseSensitive ();
}

bool PackageFileSystem::renameFile (IUrl& url, const String& newName, int32_t options)
{
	std::string path;
	// The same rule as for paths: a zero would silently shorten the new name.
	for (int32_t i = 0; i < newName.length (); i++)
		if (newName.charAt (i) == 0)
			return false;
	return toNativePath (path, url) &&
	       NativeFileSystem::rename (path, MutableCString (newName, TextEncoding::kUTF8).str ());
}

bool PackageFileSystem::moveFile (IUrl& destination, IUrl& source, int32_t options, IUnknown* progress)
{
	std::string to, from;
	// Both ends must lie in this package; nothing is moved if either is refused.
	return toNativePath (to, destination) && toNativePath (from, source) && NativeFileSystem::move (to, from);
}

bool PackageFileSystem::copyFile (IUrl& destination, IUrl& source, int32_t options, IUnknown* progress)
{
	std::string to, from;
	return toNativePath (to, destination) && toNativePath (from, source) && NativeFileSystem::copy (to, from);
}

// Takes over the task's reference and copies the location, since callers pass a local Url. It
// queues whatever the write state is; ArchiveHandler checks that beforehand.
bool PackageFileSystem::addSaveTask (IUrl& item, IArchiveSaveTask* task, int32_t flags)
{
	AutoPtr<IArchiveSaveTask> held (task);
	if (!task)
		return false;
	Pending pending;
	pending.task = held;
	pending.item.assign (item);
	pending.flags = flags;
	queue.push_back (pending);
	return true;
}

bool PackageFileSystem::addCopy (IPackageFileSystem& sourcePackage, IUrl& source, IUrl* destination)
{
	Pending pending;
	// Retained, so the source package's file system lives until the copy runs.
	pending.sourcePackage = AutoPtr<IPackageFileSystem>::shared (&sourcePackage);
	pending.source.assign (source);
	// Without a destination the copy keeps the path it has in the source package.
	pending.item.assign (destination ? *destination : source);
	queue.push_back (pending);
	return true;
}

bool PackageFileSystem::runQueue ()
{
	// Tasks may queue further work while they run: take the queue first.
	std::vector<Pending> running;
	// Adding to the vector being walked could reallocate it under the loop's reference. Work
	// queued meanwhile lands in the emptied queue and is not part of this run.
	running.swap (queue);
	bool ok = true;
	for (Pending& pending : running)
	{
		// Each item replaces its file whole: a task that fails leaves the
		// item the package had.
		bool written = FileReplacement::replace (*this, pending.item, [&] (IStream& stream) {
			// A null task marks a copy, as addCopy leaves it unset.
			if (pending.task)
				return pending.task->write (stream, nullptr) == kResultOk;
			// The source is opened only now, so the copy takes the content the item has at this
			// moment, not when it was queued.
			AutoPtr<IStream> from (pending.sourcePackage->openStream (pending.source, IFileSystem::kReadMode));
			return from && FileUtilities::copyStream (stream, *from, nullptr, -1);
		});
		// A failure makes the whole result false, but the remaining entries still run.
		ok = written && ok;
	}
	return ok;
}
