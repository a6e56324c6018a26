/*
 * Both saves end in the version that takes bytes, which asks toNativePath whether the location
 * lies on the disk. If it does, SettingsFileWriter replaces the file; if not, the bytes go through
 * a write stream of the file system.
 */
#include "files/FileReplacement.h"
#include "files/NativeLocation.h"
#include "packages/PackageFileSystem.h"

#include "storage/IFileSystem.h"
#include "storage/SettingsFileWriter.h"

#include "core/portable/RefCounted.h"
#include "core/streams/MemoryStreamObject.h"
#include "text/streams/IStream.h"

namespace FileReplacement {

bool toNativePath (std::string& out, IFileSystem& fileSystem, IUrl& url)
{
	// Compared by address, so a file system set in its place does not count as the system's own.
	if (&fileSystem == &GetSystemFileSystem ())
		return NativeLocation::toNativePath (out, url);
	if (auto* package = dynamic_cast<PackageFileSystem*> (&fileSystem))
		return package->toNativePath (out, url);
	return false;
}

bool replace (IFileSystem& fileSystem, IUrl& url, const void* data, size_t size)
{
	std::string path;
	if (toNativePath (path, fileSystem, url))
		return SettingsFileWriter::replaceFile (path, data, size);

	// The stream counts in signed 32 bits. A larger size would not survive the cast below, so it
	// is refused before the stream is opened.
	if (size > 0x7FFFFFFF)
		return false;
	AutoPtr<IStream> stream (fileSystem.openStream (url, IFileSystem::kWriteMode));
	return stream && stream->write (data, int32_t (size)) == int32_t (size);
}

bool replace (IFileSystem& fileSystem, IUrl& url, const std::function<bool (IStream&)>& writer)
{
	AutoPtr<Core::IO::MemoryStreamObject> content (new Core::IO::MemoryStreamObject);
	if (!writer (*content))
		return false;
	return replace (fileSystem, url, content->getMemoryAddress (), content->getBytesWritten ());
}

} // namespace FileReplacement
