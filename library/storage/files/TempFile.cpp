/*
 * Keeps a temporary file or folder for as long as the object lives: the constructors choose a
 * location and create it, and the destructor removes it. Both ends go through the current file
 * system, so it should not be swapped in between.
 */
#include "storage/TempFile.h"
#include "storage/FileUtilities.h"
#include "storage/IFileSystem.h"

#include "text/streams/IMemoryStream.h"
#include "text/streams/IStream.h"

TempFile::TempFile (const String& nameTemplate)
{
	makeLocation (nameTemplate);
	// For a file, opening and closing a write stream is enough to make it.
	if (path.getType () == Url::kFolder)
		GetFileSystem ().createFolder (path);
	else
		AutoPtr<IStream> stream (GetFileSystem ().openStream (path, IFileSystem::kWriteMode));
}

TempFile::TempFile (IStream& content, const String& nameTemplate)
{
	makeLocation (nameTemplate);
	AutoPtr<IStream> stream (GetFileSystem ().openStream (path, IFileSystem::kWriteMode));
	if (!stream)
		return;
	void* memory = nullptr;
	// Content that already lies in memory is written as one block; other streams are copied piece
	// by piece.
	if (content.queryInterface (IMemoryStream::kIID, &memory) == kResultOk && memory)
	{
		// Takes over the reference that queryInterface added.
		AutoPtr<IMemoryStream> block (static_cast<IMemoryStream*> (memory));
		stream->write (block->getMemoryAddress (), int32_t (block->getBytesWritten ()));
	}
	else
		FileUtilities::copyStream (*stream, content, nullptr, -1);
}

TempFile::~TempFile ()
{
	if (path.getType () == Url::kFolder)
		GetFileSystem ().removeFolder (path, 0);
	else
		GetFileSystem ().removeFile (path, 0);
}

void TempFile::makeLocation (const String& nameTemplate)
{
	FileUtilities::makeTempLocation (path, nameTemplate);
}
