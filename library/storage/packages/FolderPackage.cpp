/*
 * Keeps a package folder open and lists its file system so "package" locations can be resolved by
 * id. Closing, explicitly or by the destructor, takes it off the list and runs the queued writes.
 */
#include "packages/FolderPackage.h"

#include "core/values/CString.h"

#include <mutex>
#include <vector>

namespace {

/** The open packages in the order they were opened. */
std::mutex openLock;
// Plain pointers without a reference: each must be removed before its FolderPackage lets go of the
// file system.
std::vector<PackageFileSystem*> openPackages;

void addOpen (PackageFileSystem* fileSystem)
{
	std::lock_guard<std::mutex> guard (openLock);
	openPackages.push_back (fileSystem);
}

void removeOpen (PackageFileSystem* fileSystem)
{
	std::lock_guard<std::mutex> guard (openLock);
	for (auto it = openPackages.begin (); it != openPackages.end (); ++it)
		if (*it == fileSystem)
		{
			openPackages.erase (it);
			return;
		}
}

} // namespace

FolderPackage::FolderPackage (const std::string& folder)
: fileSystem (new PackageFileSystem (folder))
{
	addOpen (fileSystem);
}

FolderPackage::~FolderPackage ()
{
	close ();
}

tresult FolderPackage::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<RefCounted, IPackage> (this, iid, object);
}

bool FolderPackage::close ()
{
	// A second close, such as the destructor's after an explicit one, finds null and does nothing.
	if (!fileSystem)
		return false;
	removeOpen (fileSystem);
	bool ok = fileSystem->runQueue ();
	fileSystem = nullptr;
	return ok;
}

bool FolderPackage::resolveLocation (std::string& out, const String& id, IUrl& url)
{
	MutableCString wanted (id, TextEncoding::kUTF8);
	AutoPtr<PackageFileSystem> found;
	{
		std::lock_guard<std::mutex> guard (openLock);
		for (PackageFileSystem* fileSystem : openPackages)
			if (fileSystem->getId () == wanted.str ())
			{
				// Retained under the lock, so a close on another thread cannot destroy it before
				// toNativePath has run.
				found = AutoPtr<PackageFileSystem>::shared (fileSystem);
				break;
			}
	}
	return found && found->toNativePath (out, url);
}
