/*
 * Implements the file system interface on the disk. Calls that take a location first turn it into
 * a native path, and fail before touching the disk when it has none. Folder listings run through
 * FolderIterator, which makes Urls from the native names. The rest of the program asks
 * GetFileSystem, which answers the file system set by SetFileSystem or, without one, the static
 * object kept here.
 */
#include "storage/IFileSystem.h"
#include "storage/Url.h"

#include "files/FileReplacement.h"
#include "files/NativeLocation.h"

#include "core/values/CString.h"
#include "platform/files/NativeFileSystem.h"
#include "platform/files/NativeFolderIterator.h"
#include "platform/system/Logger.h"
#include "text/dictionaries/IStringDictionary.h"

#include <atomic>
#include <cstdio>
#include <string>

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
		// Entries start as copies of this Url, so parameters left on it would appear on each of
		// them. "this->" is needed because the constructor's argument hides the field.
		this->folder.getParameters ().removeAll ();
	}

	tresult queryInterface (UIDRef iid, void** object) override
	{
		QUERY_INTERFACE (IFileIterator)
		return RefCounted::queryInterface (iid, object);
	}
	DELEGATE_REFCOUNT (RefCounted)

	bool open (const std::string& path, int32_t mode) { return native.open (path, mode); }

	// The Url handed out is the iterator's own and is overwritten by the next call, so a caller
	// that keeps an entry must copy it.
	IUrl* nextUrl () override
	{
		std::string name;
		bool isFolder = false;
		while (native.next (name, isFolder))
		{
			String text;
			// An entry whose name does not read as UTF-8 has no location:
			// it is left out, and the log says so.
			if (!text.appendCString (TextEncoding::kUTF8, name.c_str (), int32_t (name.size ())))
			{
				reportUnreadable (name);
				// Goes on with the next entry; a null here would look like the end of the folder.
				continue;
			}
			// Starts from the folder again each time; descending from the previous entry would
			// nest "b" below "a".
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

	/** The name's bytes as printable ASCII: others, and the backslash, as \xNN. */
	static std::string escaped (const std::string& name)
	{
		std::string out;
		// Holds the four characters of one escape and the closing zero.
		char hex[8];
		// Unsigned, because a negative char would be widened and print as eight hex digits:
		// \xFFFFFFC3 in place of \xC3.
		for (unsigned char c : name)
			if (c >= 0x20 && c < 0x7F && c != '\\')
				out += char (c);
			else
			{
				std::snprintf (hex, sizeof (hex), "\\x%02X", c);
				out += hex;
			}
		return out;
	}

	void reportUnreadable (const std::string& name)
	{
		String text ("Left out of the folder listing: the name is not UTF-8: ");
		String path;
		folder.getNativePathString (path);
		text.append (path);
		// A path that already ends in a slash, such as "/", gets no second one.
		if (path.isEmpty () || path.charAt (path.length () - 1) != '/')
			text.append (String ("/"));
		text.append (String (escaped (name).c_str ()));
		GetLogger ()->logEvent (ILogger::kWarning, text);
	}
};

// Has no fields of its own, so a single object can serve all callers.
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
		// The AutoPtr frees the iterator when the folder does not open; detach passes the
		// reference to the caller.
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
		// kRemoveContent is the one option bit read here; it decides whether the platform call may
		// remove what the folder holds.
		return NativeLocation::toNativePath (path, url) &&
		       NativeFileSystem::removeFolder (path, (options & kRemoveContent) != 0);
	}

	bool isCaseSensitive () override { return NativeFileSystem::isCaseSensitive (); }

	bool renameFile (IUrl& url, const String& newName, int32_t options) override
	{
		std::string path;
		if (!NativeLocation::toNativePath (path, url))
			return false;
		// A zero unit would end the converted name early, and the file would get a shorter name
		// than the one asked for.
		for (int32_t i = 0; i < newName.length (); i++)
			if (newName.charAt (i) == 0)
				return false;
		// The new name is a bare name and not a location, so it is converted here without
		// NativeLocation.
		MutableCString name (newName, TextEncoding::kUTF8);
		return NativeFileSystem::rename (path, name.str ());
	}

	bool moveFile (IUrl& destination, IUrl& source, int32_t options, IUnknown* progress) override
	{
		std::string to, from;
		// Both ends must have a native path before anything is moved.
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
// Null stands for the system's own file system. The pointer is atomic because threads may read it
// while another one swaps it.
std::atomic<IFileSystem*> replacement {nullptr};

} // namespace

IFileSystem& GetSystemFileSystem ()
{
	return systemFileSystem;
}

IFileSystem& GetFileSystem ()
{
	// Loaded once, so the test and the use see the same pointer even if it is swapped in between.
	IFileSystem* fileSystem = replacement.load ();
	return fileSystem ? *fileSystem : systemFileSystem;
}

// Returns the replacement that was set before, or null, so that a caller can put it back later;
// passing null brings back the system's own. No reference is taken, so the object must live as
// long as it is set.
IFileSystem* SetFileSystem (IFileSystem* fileSystem)
{
	return replacement.exchange (fileSystem);
}
