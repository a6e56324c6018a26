#pragma once
// File utilities on native paths: temporary locations and stream copies.

#include <cstdint>
#include <string>

struct IStream;

namespace PlatformFiles {

class NativeFileUtilities
{
public:
	/** The folder of temporary files: $TMPDIR when set and not empty, else "/tmp". */
	static std::string getTempFolder ();

	/** Creates a new temporary entry in the temporary folder, exclusively, and
	    answers its path. The name is "stem-XXXXXX.ext" for a file template
	    "stem.ext", and "stem-XXXXXX" as a folder for a template ending with
	    "/"; the X are random. The template is reduced to its last name and
	    an empty one reads as "tmp". False when nothing could be created. */
	static bool createTempLocation (std::string& path, bool& isFolder, const std::string& nameTemplate);

	/** Copies source to its end (or count bytes when count is not negative)
	    into destination; false on a read or short write failure. */
	static bool copyStream (IStream& destination, IStream& source, int64_t count = -1);
};

} // namespace PlatformFiles
