/*
 * Turns objects into compact JSON documents and reads them back, and builds the names and folders
 * they are kept under. Saving builds the whole archive in memory first, so an object that cannot
 * be archived leaves the disk untouched; the bytes then either replace a file or fill a newly
 * created one. Loading checks that a regular file starts with an object, reads its attributes into
 * a list, fits text values to the component's parameters, and only then loads the object.
 */
#include "documents/DocumentFiles.h"

#include "app/Component.h"
#include "app/RuntimeEnvironment.h"
#include "core/streams/MemoryStreamObject.h"
#include "params/IParameter.h"
#include "platform/files/NativeFileSystem.h"
#include "platform/files/NativeFileWriting.h"
#include "platform/files/SystemFolders.h"
#include "platform/system/Logger.h"
#include "storage/Attributes.h"
#include "storage/File.h"
#include "storage/FileUtilities.h"
#include "storage/IFileSystem.h"
#include "storage/JsonArchive.h"
#include "storage/SettingsFileWriter.h"
#include "storage/Storage.h"

#include <string>

namespace DocumentFiles {

namespace {

void warn (const char* what, const IUrl& location)
{
	String text (what);
	String path;
	location.getNativePathString (path);
	text.append (String (" ")).append (path);
	GetLogger ()->logEvent (ILogger::kWarning, text);
}

/** The object's archive in memory, or null when it does not save. */
AutoPtr<Core::IO::MemoryStreamObject> writeArchive (const Object& object, Object* context)
{
	AutoPtr<Core::IO::MemoryStreamObject> buffer (new Core::IO::MemoryStreamObject (16 * 1024));
	JsonArchive archive (buffer, context);
	archive.setFlags (JsonArchive::kCompact);
	if (!archive.saveObject (CString (), object))
		return nullptr;
	return buffer;
}

/** Bytes of UTF-8 of the character that begins at the index, and the
    number of code units it takes. */
int32_t utf8Bytes (const String& text, int32_t index, int32_t& units)
{
	uchar c = text.charAt (index);
	units = 1;
	if (c < 0x80)
		return 1;
	if (c < 0x800)
		return 2;
	// A high surrogate followed by a low one is a single character: D83D DE00 counts 4 bytes and 2
	// units. A surrogate without its partner falls through to 3 bytes and one unit.
	if (c >= 0xD800 && c < 0xDC00 && index + 1 < text.length ())
	{
		uchar next = text.charAt (index + 1);
		if (next >= 0xDC00 && next < 0xE000)
		{
			units = 2;
			return 4;
		}
	}
	return 3;
}

/** Whether the stream's first character after white space opens an object,
    with the stream set back to its start. An array, a single value, a byte
    order mark or nothing at all is no document of this program's. */
bool startsWithObject (IStream& stream)
{
	char bytes[512];
	// Leading white space may be longer than the buffer, so blocks are read until another
	// character decides or the stream ends.
	for (;;)
	{
		int32_t count = stream.read (bytes, int32_t (sizeof (bytes)));
		if (count <= 0)
			return false;
		for (int32_t i = 0; i < count; i++)
		{
			char c = bytes[i];
			if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
				continue;
			return c == '{' && stream.seek (0, IStream::kSeekSet) == 0;
		}
	}
}

int32_t utf8Length (const String& text)
{
	int32_t bytes = 0;
	for (int32_t i = 0, units = 0; i < text.length (); i += units)
		bytes += utf8Bytes (text, i, units);
	return bytes;
}

} // namespace

// Whole characters are added while they fit, so none is split. With maxBytes 4, "aé€" takes 1 + 2
// bytes, the euro sign's 3 would make 6, and "aé" is returned.
String cutToBytes (const String& text, int32_t maxBytes)
{
	int32_t bytes = 0;
	int32_t end = 0;
	for (int32_t units = 0; end < text.length (); end += units)
	{
		int32_t next = utf8Bytes (text, end, units);
		if (bytes + next > maxBytes)
			break;
		bytes += next;
	}
	return end == text.length () ? text : text.subString (0, end);
}

String makeFileName (const String& name, const String& tail, const String& extension)
{
	String legalName = Url::makeLegalFileName (name);
	String legalTail = Url::makeLegalFileName (tail);
	String dotted (".");
	dotted.append (extension);
	// Bytes left for the name: with the tail "-2" and the extension "venue" it is 230 - 2 - 6 =
	// 222. It is negative when tail and extension alone pass the limit; name and tail are then
	// joined and cut as one text.
	int32_t room = kMaxFileNameBytes - utf8Length (legalTail) - utf8Length (dotted);
	String fileName;
	if (room >= 0)
		fileName = cutToBytes (legalName, room).append (legalTail);
	else
		fileName = cutToBytes (legalName.append (legalTail), kMaxFileNameBytes - utf8Length (dotted));
	// A name of dots only is no file of its own.
	if (Url::makeLegalFileName (fileName) != fileName)
		fileName = Url::makeLegalFileName (fileName);
	return fileName.append (dotted);
}

void getApplicationFolder (Url& folder)
{
	// Cleared first, so that nothing of the caller's earlier location can end up in the path.
	folder = Url ();
	FileUtilities::getSystemFolder (folder, PlatformFiles::SystemFolders::kDocuments);
	folder.descend (String ("Kestrova"), Url::kFolder);
	folder.descend (Url::makeLegalFileName (RuntimeEnvironment::instance ().getTitle ()), Url::kFolder);
}

bool createFolder (Url& folder)
{
	if (GetFileSystem ().createFolder (folder))
		return true;
	warn ("Cannot create the folder", folder);
	return false;
}

bool hasExtension (const IUrl& entry, const String& extension)
{
	if (entry.getType () != IUrl::kFile)
		return false;
	// The location's own extension is folded to lower case.
	String name;
	entry.getName (name, true);
	int32_t dot = name.lastIndex (String ("."));
	return dot >= 0 && name.subString (dot + 1) == extension;
}

bool isRegularFile (const IUrl& location, int64_t* size)
{
	std::string path = nativePath (location);
	return !path.empty () && PlatformFiles::NativeFileSystem::isRegularFile (path, size);
}

bool isDocumentFile (const IUrl& entry, const String& extension)
{
	return hasExtension (entry, extension) && isRegularFile (entry);
}

std::string nativePath (const IUrl& location)
{
	String path;
	if (!location.getNativePathString (path))
		return std::string ();
	MutableCString bytes (path, TextEncoding::kUTF8);
	return bytes.str ();
}

bool replaceDocument (Url& location, const Object& object, Object* context)
{
	AutoPtr<Core::IO::MemoryStreamObject> buffer = writeArchive (object, context);
	if (buffer && saveBufferToFile (location, *buffer))
		return true;
	warn ("Cannot write the document", location);
	return false;
}

Created createDocument (Url& location, const Object& object, Object* context)
{
	AutoPtr<Core::IO::MemoryStreamObject> buffer = writeArchive (object, context);
	std::string path = nativePath (location);
	if (!buffer || path.empty ())
		return Created::kFailed;
	SettingsFileWriter::Operations& system = SettingsFileWriter::getOperations ();
	int fd = system.createExclusive (path);
	// A taken name returns before the clean-up below, which would otherwise delete the file that
	// holds the name.
	if (fd == PlatformFiles::NativeFileWriting::kNameTaken)
		return Created::kNameTaken;
	if (fd < 0)
	{
		warn ("Cannot create the document", location);
		return Created::kFailed;
	}
	const auto* bytes = static_cast<const char*> (buffer->getMemoryAddress ());
	size_t size = buffer->getBytesWritten ();
	bool written = true;
	// One write may take only part of the bytes, so the loop goes on from done; a count of zero or
	// less ends it as a failure instead of repeating forever.
	for (size_t done = 0; written && done < size;)
	{
		int64_t count = system.write (fd, bytes + done, size - done);
		written = count > 0;
		done += written ? size_t (count) : 0;
	}
	written = written && system.sync (fd);
	// close stands on the left so that it runs even after a failed write or sync; its own failure
	// also makes the document count as unwritten.
	written = system.close (fd) && written;
	if (written)
		return Created::kCreated;
	// The exclusive create succeeded, so the file removed here is the one this call made, not an
	// older document.
	system.remove (path);
	warn ("Cannot write the document", location);
	return Created::kFailed;
}

IStream* openDocument (IUrl& location)
{
	std::string path = nativePath (location);
	if (path.empty ())
		return nullptr;
	AutoPtr<IStream> stream (PlatformFiles::NativeFileSystem::openRegularFile (path));
	if (!stream || !startsWithObject (*stream))
		return nullptr;
	// detach hands the reference to the caller; on the early returns above, AutoPtr releases the
	// stream.
	return stream.detach ();
}

bool loadDocument (IUrl& location, Object& object, Object* context)
{
	AutoPtr<IStream> stream (openDocument (location));
	if (!stream)
		return false;
	JsonArchive archive (stream, context);
	AutoPtr<Attributes> list (new Attributes);
	if (!archive.readAttributes (CString (), *list))
		return false;
	if (object.canCast (Component::classRecord))
		fitTexts (static_cast<Component&> (object), *list);
	return object.load (Storage (*list, &archive));
}

void fitTexts (Component& component, Attributes& list)
{
	ParamContainer& params = component.getParams ();
	for (int32_t i = 0; i < params.countParameters (); i++)
	{
		IParameter* param = params.getParameterAt (i);
		if (param == nullptr || param->getType () != IParameter::kString)
			continue;
		Variant value;
		// Missing values stay missing and texts stay as they are; of the rest, a stored 42 becomes
		// "42", while a value that is not numeric leaves text empty.
		if (!list.getAttribute (value, param->getName ()) || value.isString ())
			continue;
		String text;
		if (value.isNumeric ())
			value.toString (text);
		list.setAttribute (param->getName (), Variant (text.getObject (), true), IAttributeList::kShare);
	}
	for (int32_t i = 0; i < component.countChildren (); i++)
	{
		Object* child = Object::fromUnknown (component.getChild (i));
		if (child == nullptr || !child->canCast (Component::classRecord))
			continue;
		auto& childComponent = static_cast<Component&> (*child);
		Variant stored;
		// Children are matched by name: the list stored under a child's name is fitted against
		// that child's own parameters, and so on down the tree.
		MutableCString key (childComponent.getName (), TextEncoding::kUTF8);
		if (!list.getAttribute (stored, key))
			continue;
		if (auto* childList = unknownCast<Attributes> (stored.getObject ()))
			fitTexts (childComponent, *childList);
	}
}

} // namespace DocumentFiles
