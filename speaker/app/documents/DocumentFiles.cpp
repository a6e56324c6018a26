#include "documents/DocumentFiles.h"

#include "app/RuntimeEnvironment.h"
#include "core/streams/MemoryStreamObject.h"
#include "platform/files/NativeFileWriting.h"
#include "platform/files/SystemFolders.h"
#include "platform/system/Logger.h"
#include "storage/File.h"
#include "storage/FileUtilities.h"
#include "storage/IFileSystem.h"
#include "storage/JsonArchive.h"
#include "storage/SettingsFileWriter.h"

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

} // namespace

void getApplicationFolder (Url& folder)
{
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
	for (size_t done = 0; written && done < size;)
	{
		int64_t count = system.write (fd, bytes + done, size - done);
		written = count > 0;
		done += written ? size_t (count) : 0;
	}
	written = written && system.sync (fd);
	written = system.close (fd) && written;
	if (written)
		return Created::kCreated;
	system.remove (path);
	warn ("Cannot write the document", location);
	return Created::kFailed;
}

bool loadDocument (IUrl& location, Object& object, Object* context)
{
	AutoPtr<IStream> stream (GetFileSystem ().openStream (location, IFileSystem::kReadMode));
	if (!stream)
		return false;
	JsonArchive archive (stream, context);
	return archive.loadObject (CString (), object);
}

} // namespace DocumentFiles
