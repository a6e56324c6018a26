#include "storage/IFileSystem.h"
#include "storage/Url.h"

#include "files/FileReplacement.h"
#include "files/NativeLocation.h"

#include "core/values/CString.h"
#include "platform/files/NativeFileSystem.h"
#include "platform/files/NativeFolderIterator.h"
#include "text/dictionaries/IStringDictionary.h"

#include <atomic>

using PlatformFiles::NativeFileSystem;
using PlatformFiles::NativeFolderIterator;

namespace {

/** Lists a folder as Urls below the folder's own location. */
class FolderIterator: public RefCounted,
					  public IFileIterator
{
public:
	explicit FolderIterator (IUrl& folder)
	: folder (folder)
	{
		this->folder.getParameters ().removeAll ();
	}

	tresult queryInterface (UIDRef iid, void** object) override
	{
		QUERY_INTERFACE (IFileIterator)
		return RefCounted::queryInterface (iid, object);
	}
	DELEGATE_REFCOUNT (RefCounted)

	bool open (const std::string& path, int32_t mode) { return native.open (path, mode); }

	IUrl* nextUrl () override
	{
		std::string name;
		bool isFolder = false;
		while (native.next (name, isFolder))
		{
			String text;
			// An entry whose name does not read as UTF-8 has no location.
			if (!text.appendCString (TextEncoding::kUTF8, name.c_str (), int32_t (name.size ())))
				continue;
			current.assign (folder);
			current.descend (text, isFolder ? Url::kFolder : Url::kFile);
			return &current;
		}
		return nullptr;
	}

private:
	Url folder;
	Url current;
	NativeFolderIterator native;
};

class SystemFileSystem: public IFileSystem
{
public:
	IStream* openStream (IUrl& url, int32_t mode, IUnknown* context) override
	{
		std::string path;
		return NativeLocation::toNativePath (path, url) ? NativeFileSystem::openStream (path, mode) : nullptr;
	}

	bool fileExists (IUrl& url) override
	{
		std::string path;
		return NativeLocation::toNativePath (path, url) && NativeFileSystem::exists (path);
	}

	bool removeFile (IUrl& url, int32_t options) override
	{
		std::string path;
		return NativeLocation::toNativePath (path, url) && NativeFileSystem::removeFile (path);
	}

	IFileIterator* newIterator (IUrl& folder, int32_t mode) override
	{
		std::string path;
		if (!NativeLocation::toNativePath (path, folder))
			return nullptr;
		AutoPtr<FolderIterator> iterator (new FolderIterator (folder));
		if (!iterator->open (path, mode))
			return nullptr;
		return iterator.detach ();
	}

	bool createFolder (IUrl& url) override
	{
		std::string path;
		return NativeLocation::toNativePath (path, url) && NativeFileSystem::createFolder (path);
	}

	bool removeFolder (IUrl& url, int32_t options) override
	{
		std::string path;
		return NativeLocation::toNativePath (path, url) &&
		       NativeFileSystem::removeFolder (path, (options & kRemoveContent) != 0);
	}

	bool isCaseSensitive () override { return NativeFileSystem::isCaseSensitive (); }

	bool renameFile (IUrl& url, const String& newName, int32_t options) override
	{
		std::string path;
		if (!NativeLocation::toNativePath (path, url))
			return false;
		for (int32_t i = 0; i < newName.length (); i++)
			if (newName.charAt (i) == 0)
				return false;
		MutableCString name (newName, TextEncoding::kUTF8);
		return NativeFileSystem::rename (path, name.str ());
	}

	bool moveFile (IUrl& destination, IUrl& source, int32_t options, IUnknown* progress) override
	{
		std::string to, from;
		return NativeLocation::toNativePath (to, destination) && NativeLocation::toNativePath (from, source) &&
		       NativeFileSystem::move (to, from);
	}

	bool copyFile (IUrl& destination, IUrl& source, int32_t options, IUnknown* progress) override
	{
		std::string to, from;
		return NativeLocation::toNativePath (to, destination) && NativeLocation::toNativePath (from, source) &&
		       NativeFileSystem::copy (to, from);
	}
};

SystemFileSystem systemFileSystem;
std::atomic<IFileSystem*> replacement {nullptr};

} // namespace

IFileSystem& GetSystemFileSystem ()
{
	return systemFileSystem;
}

IFileSystem& GetFileSystem ()
{
	IFileSystem* fileSystem = replacement.load ();
	return fileSystem ? *fileSystem : systemFileSystem;
}

IFileSystem* SetFileSystem (IFileSystem* fileSystem)
{
	return replacement.exchange (fileSystem);
}
