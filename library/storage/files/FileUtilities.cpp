/*
 * Finds free and legal file names, makes temporary locations, copies streams and looks up system
 * folders. The work on the disk is left to the platform layer, which takes and gives paths as
 * UTF-8. Locations come back in the caller's url.
 */
#include "storage/FileUtilities.h"
#include "storage/IFileSystem.h"
#include "storage/IUrl.h"

#include "core/streams/MemoryStreamObject.h"
#include "core/values/CString.h"
#include "platform/files/NativeFileUtilities.h"
#include "platform/files/SystemFolders.h"
#include "text/streams/IStream.h"

#include <new>

using PlatformFiles::NativeFileUtilities;
using PlatformFiles::SystemFolders;

namespace {

/** Suffixes tried before giving up: far more than a folder ever holds of
    one name, and a bound for a file system that answers "exists" for all. */
constexpr int32_t kMaxSuffix = 100000;

} // namespace

// Renames the url in place until no file has its name: "Song.txt" becomes "Song 2.txt", then "Song
// 3.txt". The answer holds only for the moment of the check, as nothing is created. After a
// failure the url keeps the last name tried.
bool FileUtilities::makeUnique (IFileSystem& fileSystem, IUrl& url, bool forceSuffix)
{
	if (!forceSuffix && !fileSystem.fileExists (url))
		return true;
	String name, extension;
	url.getName (name, false);
	String fullName;
	url.getName (fullName, true);
	int32_t dot = fullName.lastIndex (String ("."));
	if (dot >= 0)
		extension = fullName.subString (dot); // with its dot and its case
	// Read once before the renaming, so that a folder's url stays a folder under each new name.
	int32_t type = url.getType ();
	for (int32_t suffix = 2; suffix <= kMaxSuffix; suffix++)
	{
		String candidate = name;
		candidate.appendASCII (" ").appendIntValue (suffix).append (extension);
		url.setName (candidate, type);
		if (!fileSystem.fileExists (url))
			return true;
	}
	return false;
}

// Control characters and both slashes become "_" one for one, so "a/b" gives "a_b" and the length
// is kept. A name made only of dots, such as "..", would mean a folder and not a file, so it
// becomes "__". An empty name stays empty.
void FileUtilities::makeLegalFileName (String& name)
{
	int32_t length = name.length ();
	bool onlyDots = length > 0;
	String result;
	for (int32_t i = 0; i < length; i++)
	{
		uchar c = name.charAt (i);
		if (c != '.')
			onlyDots = false;
		if (c < 0x20 || c == 0x7F || c == '/' || c == '\\')
			c = '_';
		uchar units[2] = {c, 0};
		result.appendChars (units, 1);
	}
	if (onlyDots)
		result = String (String ("_"), length);
	name = result;
}

bool FileUtilities::makeTempLocation (IUrl& url, const String& nameTemplate)
{
	String legal = nameTemplate;
	bool folder = false;
	int32_t length = legal.length ();
	// A "/" at the end asks for a folder. It has to come off before makeLegalFileName, which would
	// turn it into "_", and it is put back for the platform call.
	if (length > 0 && legal.charAt (length - 1) == '/')
	{
		folder = true;
		legal.truncate (length - 1);
	}
	makeLegalFileName (legal);
	MutableCString bytes (legal, TextEncoding::kUTF8);
	std::string native = bytes.str ();
	if (folder)
		native += '/';
	std::string path;
	bool isFolder = false;
	if (!NativeFileUtilities::createTempLocation (path, isFolder, native))
		return false;
	String text;
	text.appendCString (TextEncoding::kUTF8, path.c_str (), int32_t (path.size ()));
	url.setNativePathUTF8 (path.c_str (), isFolder ? IUrl::kFolder : IUrl::kFile);
	return true;
}

bool FileUtilities::copyStream (IStream& destination, IStream& source, IUnknown* progress, int64_t count)
{
	return NativeFileUtilities::copyStream (destination, source, count);
}

IMemoryStream* FileUtilities::loadStreamContent (IStream& stream)
{
	AutoPtr<Core::IO::MemoryStreamObject> content (new (std::nothrow) Core::IO::MemoryStreamObject ());
	if (!content || !NativeFileUtilities::copyStream (*content, stream, -1))
		return nullptr;
	// The copy leaves the position at the end; the caller expects to read from the start.
	content->seek (0, IStream::kSeekSet);
	// The caller takes over the reference and must release it.
	return content.detach ();
}

bool FileUtilities::getSystemFolder (IUrl& url, uint32_t kind)
{
	std::string path;
	if (!SystemFolders::getFolder (path, kind))
		return false;
	String text;
	if (!text.appendCString (TextEncoding::kUTF8, path.c_str (), int32_t (path.size ())))
		return false;
	url.setNativePathUTF8 (path.c_str (), IUrl::kFolder);
	return true;
}
