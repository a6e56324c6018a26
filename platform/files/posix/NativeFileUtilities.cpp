/*
 * Makes uniquely named temporary files and folders and copies bytes between streams.
 * createTempLocation builds its path below getTempFolder and leaves the new, empty entry in place,
 * which reserves the name; nothing here removes it later.
 */
#include "platform/files/NativeFileUtilities.h"

#include "text/streams/IStream.h"

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace PlatformFiles {

std::string NativeFileUtilities::getTempFolder ()
{
	const char* folder = ::getenv ("TMPDIR");
	std::string path = folder && *folder ? folder : "/tmp";
	while (path.size () > 1 && path.back () == '/')
		path.pop_back ();
	return path;
}

bool NativeFileUtilities::createTempLocation (std::string& path, bool& isFolder, const std::string& nameTemplate)
{
	std::string name = nameTemplate;
	// A trailing slash asks for a folder, so "a/b/" makes a folder named after "b".
	isFolder = !name.empty () && name.back () == '/';
	while (!name.empty () && name.back () == '/')
		name.pop_back ();
	size_t slash = name.rfind ('/');
	if (slash != std::string::npos)
		name.erase (0, slash + 1);
	if (name.find ('\0') != std::string::npos)
		name.erase (name.find ('\0'));
	if (name.empty () || name == "." || name == "..")
		name = "tmp";

	std::string stem = name;
	std::string extension;
	size_t dot = name.rfind ('.');
	// "report.txt" becomes "report-XXXXXX.txt", with the X's filled in by the system. The test for
	// dot > 0 keeps a name such as ".profile" whole.
	if (!isFolder && dot != std::string::npos && dot > 0)
	{
		stem = name.substr (0, dot);
		extension = name.substr (dot);
	}
	std::string base = getTempFolder ();
	std::string candidate = (base == "/" ? std::string () : base) + "/" + stem + "-XXXXXX" + extension;
	std::vector<char> buffer (candidate.begin (), candidate.end ());
	buffer.push_back (0);
	if (isFolder)
	{
		if (::mkdtemp (buffer.data ()) == nullptr)
			return false;
	}
	else
	{
		// The X's must stand right before the suffix, whose length is passed along: 4 for ".txt".
		int descriptor = ::mkostemps (buffer.data (), int (extension.size ()), O_CLOEXEC);
		if (descriptor < 0)
			return false;
		::close (descriptor);
	}
	path = buffer.data ();
	return true;
}

bool NativeFileUtilities::copyStream (IStream& destination, IStream& source, int64_t count)
{
	std::vector<char> buffer (65536);
	int64_t left = count;
	while (count < 0 || left > 0)
	{
		int32_t want = int32_t (buffer.size ());
		if (count >= 0 && left < want)
			want = int32_t (left);
		int32_t got = source.read (buffer.data (), want);
		if (got < 0)
			return false;
		// A negative count means copying to the end of the source, so the end is success; with a
		// given count it came too early and is a failure.
		if (got == 0)
			return count < 0;
		if (destination.write (buffer.data (), got) != got)
			return false;
		left -= got;
	}
	return true;
}

} // namespace PlatformFiles
