#pragma once
// A file or folder named by a Url, with its operations forwarded to the
// system's file system; and a temporary file that exists as long as its
// object. Scripts see the property "path" and the methods "exists",
// "remove", "rename", "moveTo" and "copyTo".

#include "core/object/Object.h"
#include "storage/Url.h"

struct IFileIterator;
struct IMemoryStream;
struct IStream;

class File: public Object
{
public:
	DECLARE_CLASS (File, Object)

	File () = default;
	explicit File (IUrl& path);
	File (const File& other);

	const Url& getPath () const { return path; }
	Url& getPath () { return path; }

	bool exists () const;
	/** A file: opened for writing and closed again; a folder: created with the folders above it. */
	bool create ();
	/** Options: IFileSystem::kRemoveContent removes a folder with its content. */
	bool remove (int32_t options = 0);
	/** The caller owns the stream. */
	IStream* openStream (int32_t mode, IUnknown* context = nullptr) const;
	IFileIterator* newIterator (int32_t mode) const;
	/** On success the path's last component becomes the name. */
	bool rename (const String& name, int32_t options = 0);
	/** On success the path becomes the destination. */
	bool moveTo (IUrl& destination, int32_t options = 0, IUnknown* progress = nullptr);
	/** The path stays. */
	bool copyTo (IUrl& destination, int32_t options = 0, IUnknown* progress = nullptr) const;

	Object* clone () const override { return new File (*this); }
	bool getProperty (Variant& value, const CString& name) override;
	bool setProperty (const CString& name, const Variant& value) override;
	bool invokeMethod (Variant& result, IMessage& message) override;

protected:
	Url path;
};

/** The content of a file, in memory; null when it can't be read. The file
    system is the system's when none is given. */
IMemoryStream* loadFileContent (IUrl& url, struct IFileSystem* fileSystem = nullptr);
/** Writes the memory block with one write; true when all of it was written. */
bool saveBufferToFile (IUrl& url, IMemoryStream& data);
/** Opens the file for writing and answers what the object's save to the stream answers. */
bool saveStorableToFile (IUrl& url, struct IStorable& storable);
/** Opens the file for reading and answers what the object's load from the stream answers. */
bool loadStorableFromFile (IUrl& url, struct IStorable& storable);
/** Signals the message with the object as its one argument to the observers of "Vyr.FileSystem". */
void signalFileSystem (const CString& messageId, IUnknown* object);
