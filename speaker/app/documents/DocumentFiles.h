#pragma once
// Where the program keeps its documents (venues, venue summaries, presets)
// and how it writes and reads them: compact JSON archives with an empty root
// name. A document that replaces another is written to a temporary file
// beside it, synced and renamed over it, so a crash or a full disk never
// leaves a truncated document; a new document is created exclusively, so it
// never replaces one that another save made in the meantime.

#include "storage/Url.h"

#include <string>

class Attributes;
class Component;
class Object;
struct IStream;

namespace DocumentFiles {

/** The user's documents folder, then "Kestrova", then the application
    title (the runtime root's title) made a legal file name. */
void getApplicationFolder (Url& folder);

/** The longest name, in bytes of UTF-8, of a document file made from a
    name: the file system takes 255, the temporary file a replacement writes
    beside it (".<name>.<12 hex digits>.tmp") 18 more, and a name made unique
    (" 100000" before the extension) up to 7 more. */
constexpr int32_t kMaxFileNameBytes = 255 - 18 - 7;

/** The text cut to at most the number of bytes of UTF-8, after a whole
    character. */
String cutToBytes (const String& text, int32_t maxBytes);

/** A legal file name of the name, the tail and the extension ("venue", no
    dot) that is at most kMaxFileNameBytes long: the name is cut first, the
    tail only when it is too long alone. */
String makeFileName (const String& name, const String& tail, const String& extension);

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

/** A read-only stream of the document at the location, set at its start,
    or null when it is no regular file (a named pipe, a device, a socket:
    a document read never waits), cannot be opened, or holds no object at
    its root, as every document does (an array, a single value, a byte
    order mark or nothing). */
IStream* openDocument (IUrl& location);

/** Reads the file as an archive into the object; false when it cannot be
    opened (openDocument) or read (the object is then untouched). A
    component reads its texts as fitTexts leaves them. */
bool loadDocument (IUrl& location, Object& object, Object* context = nullptr);

/** Where the stored values of the component's text parameters (and, under
    their names, those of its child components) are no texts, a number
    becomes its text and anything else the empty text, so that nothing
    reads as the text of an object and is written back so. */
void fitTexts (Component& component, Attributes& list);

/** Whether the entry is a file whose extension is exactly the text
    (letter case included). */
bool hasExtension (const IUrl& entry, const String& extension);

/** Whether the location is a regular file (a link followed); its size in
    bytes, when asked for. */
bool isRegularFile (const IUrl& location, int64_t* size = nullptr);

/** Whether a folder's entry is a document of the kind: a regular file (a
    link followed) with exactly that extension. A named pipe, a device or a
    folder of such a name is none. */
bool isDocumentFile (const IUrl& entry, const String& extension);

/** The file's native path (UTF-8), or empty. */
std::string nativePath (const IUrl& location);

} // namespace DocumentFiles
