// The system layer's package handler: packages are folders.

#include "files/NativeLocation.h"
#include "packages/FolderPackage.h"
#include "storage/IUrl.h"

#include "platform/files/NativeFileSystem.h"
#include "platform/files/PackageFolder.h"

namespace {

// Turns native folder locations into FolderPackage objects, which the caller then owns.
class FolderPackageHandler: public IPackageHandler
{
public:
	IPackage* createPackage (IUrl& location, int32_t value) override
	{
		std::string path;
		// The order matters: a location without a native path creates nothing, and isFolder judges
		// the path only after the folder has been made.
		if (!NativeLocation::toNativePath (path, location) || !PlatformFiles::NativeFileSystem::createFolder (path) ||
		    !PlatformFiles::PackageFolder::isFolder (path))
			return nullptr;
		return new FolderPackage (path);
	}

	IPackage* openPackage (IUrl& location) override
	{
		std::string path;
		// Creates nothing, unlike createPackage: a path that isFolder refuses gives null.
		if (!NativeLocation::toNativePath (path, location) || !PlatformFiles::PackageFolder::isFolder (path))
			return nullptr;
		return new FolderPackage (path);
	}
};

// Has no fields, so this one instance can serve all callers.
FolderPackageHandler packageHandler;

} // namespace

IPackageHandler& GetPackageHandler ()
{
	return packageHandler;
}
