#pragma once
// The file system of a package folder: item paths relative to the folder,
// confined to it. Deferred writing: save tasks and copies are queued in order
// and run when the package closes, unless the write state is 2 (at once).

#include "storage/IPackageHandler.h"
#include "storage/Url.h"

#include "core/portable/RefCounted.h"

#include <string>
#include <vector>

class PackageFileSystem: public RefCounted,
						 public IPackageFileSystem,
						 public IPackageWriter
{
public:
	/** The folder is a native path; the id is its last component. */
	explicit PackageFileSystem (const std::string& folder);
	~PackageFileSystem () override;

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (RefCounted)

	const std::string& getFolder () const { return folder; }
	const std::string& getId () const { return id; }
	/** The native path of an item location, or false when it is refused. */
	bool toNativePath (std::string& out, IUrl& item) const;
	/** Runs the queue in order and empties it; true when everything succeeded. */
	bool runQueue ();

	// IFileSystem
	IStream* openStream (IUrl& url, int32_t mode, IUnknown* context = nullptr) override;
	bool fileExists (IUrl& url) override;
	bool removeFile (IUrl& url, int32_t options = 0) override;
	/** Item listings are not offered: null. */
	IFileIterator* newIterator (IUrl& folder, int32_t mode) override { return nullptr; }
	bool createFolder (IUrl& url) override;
	bool removeFolder (IUrl& url, int32_t options = 0) override;
	bool isCaseSensitive () override;
	bool renameFile (IUrl& url, const String& newName, int32_t options = 0) override;
	bool moveFile (IUrl& destination, IUrl& source, int32_t options = 0, IUnknown* progress = nullptr) override;
	bool copyFile (IUrl& destination, IUrl& source, int32_t options = 0, IUnknown* progress = nullptr) override;

	// IPackageWriter
	int32_t getWriteState () override { return writeState; }
	void setWriteState (int32_t state) override { writeState = state; }
	bool addSaveTask (IUrl& item, IArchiveSaveTask* task, int32_t flags) override;
	bool addCopy (IPackageFileSystem& sourcePackage, IUrl& source, IUrl* destination) override;

private:
	struct Pending
	{
		AutoPtr<IArchiveSaveTask> task;            ///< a save task, or null for a copy
		AutoPtr<IPackageFileSystem> sourcePackage; ///< a copy's source package
		Url item;                                  ///< where the task or the copy writes
		Url source;                                ///< a copy's source item
		int32_t flags = 0;
	};

	std::string folder;
	std::string id;
	int32_t writeState = 0;
	std::vector<Pending> queue;
};
