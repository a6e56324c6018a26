#pragma once
// An open package folder. While it is open, its items are reachable as
// "package" locations with its id (see IPackageHandler.h).

#include "packages/PackageFileSystem.h"

class FolderPackage: public RefCounted,
					 public IPackage
{
public:
	explicit FolderPackage (const std::string& folder);
	~FolderPackage () override;

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (RefCounted)

	bool beginWriting (int32_t value) override { return fileSystem != nullptr; }
	bool close () override;
	IPackageFileSystem* getFileSystem () override { return fileSystem; }

	/** The native path of a "package" location's item: the first open
	    package with the id decides; false without one or for a refused path. */
	static bool resolveLocation (std::string& out, const String& id, IUrl& url);

private:
	AutoPtr<PackageFileSystem> fileSystem;
};
