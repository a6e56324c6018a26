/*
 * Opens packages by path and supplies small objects whose whole content is a byte string, so that
 * tests can compare stored data byte for byte. The package functions return raw pointers, which
 * callers put into an AutoPtr. BytesTask only writes, while BytesStorable saves and loads and can
 * refuse through its hasFormat flag.
 */
#pragma once
// Package folders for tests, and small save tasks and storables.

#include "../files/TestFolder.h"

#include "storage/ArchiveSaveTask.h"
#include "storage/FileType.h"
#include "storage/IPackageHandler.h"
#include "storage/IStorable.h"
#include "storage/Url.h"

#include "core/portable/RefCounted.h"
#include "text/streams/IStream.h"

#include <string>

namespace PackageTest {

using TestSupport::fromUtf8;

inline Url fileUrl (const std::string& path, int32_t type = Url::kFolder)
{
	return Url ("file", String (), fromUtf8 (path), type);
}

/** A package created in the folder (one reference), or null. */
inline IPackage* createPackage (const std::string& path)
{
	Url url (fileUrl (path));
	return GetPackageHandler ().createPackage (url, 0);
}

inline IPackage* openPackage (const std::string& path)
{
	Url url (fileUrl (path));
	return GetPackageHandler ().openPackage (url);
}

// The AutoPtr takes over the reference that queryInterface gives.
inline AutoPtr<IPackageWriter> writerOf (IPackageFileSystem& fileSystem)
{
	IPackageWriter* writer = nullptr;
	fileSystem.queryInterface (IPackageWriter::kIID, reinterpret_cast<void**> (&writer));
	return AutoPtr<IPackageWriter> (writer);
}

/** Writes fixed bytes. */
class BytesTask: public ArchiveSaveTask
{
public:
	explicit BytesTask (const std::string& bytes)
	: bytes (bytes)
	{}
	tresult write (IStream& stream, IUnknown* progress) override
	{
		// Nothing to write counts as success, so an empty element does not fail the package.
		if (bytes.empty ())
			return kResultOk;
		return stream.write (bytes.data (), int32_t (bytes.size ())) == int32_t (bytes.size ()) ? kResultOk
		                                                                                        : kResultFailed;
	}

private:
	std::string bytes;
};

/** Keeps bytes and saves and loads them as its whole stream. */
class BytesStorable: public RefCounted,
					 public IStorable
{
public:
	explicit BytesStorable (const std::string& bytes = std::string (), bool hasFormat = true)
	: bytes (bytes),
	  hasFormat (hasFormat)
	{}
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, IStorable> (this, iid, object);
	}
	DELEGATE_REFCOUNT (RefCounted)
	IUnknown* asUnknown () { return static_cast<IStorable*> (this); }

	// `out` stays as it was; only the answer tells whether the object can be stored.
	bool getFormat (FileType& out) override { return hasFormat; }
	bool save (IStream& stream) override
	{
		return bytes.empty () || stream.write (bytes.data (), int32_t (bytes.size ())) == int32_t (bytes.size ());
	}
	bool load (IStream& stream) override
	{
		// Clearing first makes a load replace the content; if a read fails later, the part read so
		// far remains.
		bytes.clear ();
		char buffer[256];
		int32_t count;
		while ((count = stream.read (buffer, sizeof (buffer))) > 0)
			bytes.append (buffer, size_t (count));
		loads++;
		// The loop ends with 0 at the end of the stream and with a negative count on an error.
		return count == 0;
	}

	std::string bytes;
	bool hasFormat;
	int loads = 0;
};

} // namespace PackageTest
