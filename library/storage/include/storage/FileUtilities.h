#pragma once
// File utilities over locations: unique and legal names, temporary
// locations, stream copies and a stream's content in memory, and the
// system folders.

#include "core/values/String.h"

#include <cstdint>

struct IFileSystem;
struct IMemoryStream;
struct IStream;
struct IUrl;

class FileUtilities
{
public:
	/** When forced, or when the location exists: the first of "name 2.ext",
	    "name 3.ext", ... that does not exist. False when none was found. */
	static bool makeUnique (IFileSystem& fileSystem, IUrl& url, bool forceSuffix);
	/** "/", "\\", NUL and other control characters become "_", and so does
	    every character of a name made only of dots ("." and ".." would name
	    the folder itself or its parent). */
	static void makeLegalFileName (String& name);
	/** A new temporary file or folder (template ending with "/"), created
	    exclusively under $TMPDIR; the location is its native path. The
	    template is the name: "notes.txt" gives ".../notes-XXXXXX.txt". */
	static bool makeTempLocation (IUrl& url, const String& nameTemplate);
	/** Copies source to its end (count -1) or count bytes; progress is accepted and not used. */
	static bool copyStream (IStream& destination, IStream& source, IUnknown* progress = nullptr, int64_t count = -1);
	/** The rest of the stream in a new memory stream (one reference, read
	    position at its start); null when reading fails or memory is short. */
	static IMemoryStream* loadStreamContent (IStream& stream);

	/** System folders: 'Sett', 'Apps', 'xAps', 'As32', 'As64', 'Docs'. */
	static bool getSystemFolder (IUrl& url, uint32_t kind);
};
