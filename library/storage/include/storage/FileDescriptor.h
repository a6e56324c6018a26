#pragma once
// A file described by its name alone: title, file name and file type,
// without touching the disk.

#include "core/object/Object.h"
#include "core/values/String.h"

class FileType;

struct IFileDescriptor: IUnknown
{
	/** The name without its extension (a leading dot is no extension); true when not empty. */
	virtual bool getTitle (String& title) const = 0;
	virtual bool getFileName (String& name) const = 0;
	/** The type of the name's extension; false, and type untouched, without extension. */
	virtual bool getFileType (FileType& type) const = 0;
	/** A reserved query; always 0. */
	virtual int32_t reservedQuery () const = 0;

	static constexpr UID kIID {0x03834D15, 0x8525, 0x4FB8, 0x84, 0xAB, 0x1A, 0x4D, 0x28, 0x94, 0xF8, 0xC7};

protected:
	~IFileDescriptor () = default;
};

class FileDescriptor: public Object,
					  public IFileDescriptor
{
public:
	DECLARE_CLASS (FileDescriptor, Object)

	explicit FileDescriptor (const String& fileName = String ())
	: fileName (fileName)
	{}

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }
	Object* clone () const override { return new FileDescriptor (fileName); }

	bool getTitle (String& title) const override;
	bool getFileName (String& name) const override;
	bool getFileType (FileType& type) const override;
	int32_t reservedQuery () const override { return 0; }

private:
	String fileName;
};
