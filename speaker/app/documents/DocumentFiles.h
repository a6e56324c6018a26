#pragma once
// Where the program keeps its documents (venues, venue summaries, presets)
// and how it writes and reads them: compact JSON archives with an empty root
// name. A document that replaces another is written to a temporary file
// beside it, synced and renamed over it, so a crash or a full disk never
// leaves a truncated document; a new document is created exclusively, so it
// never replaces one that another save made in the meantime.

#include "storage/Url.h"

#include <string>

class Object;

namespace DocumentFiles {

/** The user's documents folder, then "Kestrova", then the application
    title (the runtime root's title) made a legal file name. */
void getApplicationFolder (Url& folder);

/** Creates the folder and the missing folders above it; a warning is
    logged when it cannot. */
bool createFolder (Url& folder);

/** Replaces the file with the object's archive in one step; the context
    object, when given, is the archive's context. A failure leaves the old
    file as it was, and is logged as a warning. */
bool replaceDocument (Url& location, const Object& object, Object* context = nullptr);

enum class Created
{
	kCreated,
	kNameTaken, ///< an entry of that name exists: nothing was written
	kFailed     ///< the write failed: nothing is left
};

/** Writes the object's archive as a new file that must not exist yet. */
Created createDocument (Url& location, const Object& object, Object* context = nullptr);

/** Reads the file as an archive into the object; false when it cannot be
    opened or read (the object is then untouched). */
bool loadDocument (IUrl& location, Object& object, Object* context = nullptr);

/** Whether the entry is a file whose extension is exactly the text
    (letter case included). */
bool hasExtension (const IUrl& entry, const String& extension);

/** The file's native path (UTF-8), or empty. */
std::string nativePath (const IUrl& location);

} // namespace DocumentFiles
