#pragma once
// Access to the items of one package for the loaders and savers of its
// content: objects loaded from XML items, storables loaded and saved in
// formats of their own, items saved at once or as tasks that the package
// runs when it is written, items copied from other packages, and several
// elements kept in one "array:" item.
//
// The handler enters itself into its context list under "ArchiveHandler";
// every archive it makes carries that list, so an object being loaded or
// saved finds the handler through getFromStorage.
//
// "array:" item layout (64-bit numbers in machine order, little-endian here):
// the elements' bytes one after the other from offset 0, then for each
// element its offset and length, then the offset of that table.

#include "core/object/Object.h"
#include "core/portable/Vector.h"
#include "core/values/CString.h"
#include "core/values/String.h"
#include "storage/ArchiveSaveTask.h"
#include "storage/Attributes.h"

class ObjectList;
class Storage;
struct IMemoryStream;
struct IPackageFileSystem;
struct IStorable;
struct IStream;

class ArchiveHandler: public Object
{
	DECLARE_CLASS (ArchiveHandler, Object)
public:
	static const CString kContextKey;  ///< "ArchiveHandler"
	static const CString kArrayPrefix; ///< "array:"

	/** Retains the package's file system and copies the type. */
	ArchiveHandler (IPackageFileSystem& package, const char* type = nullptr);
	~ArchiveHandler () override;

	/** The handler in the storage's archive context, or null. */
	static ArchiveHandler* getFromStorage (const Storage& storage);

	Attributes& getContext () { return context; }
	IPackageFileSystem& getPackage () const { return package; }
	const CString& getType () const { return type; }
	Object* getShared () const { return shared; }
	/** Retains the new reference, releases the old one. */
	void setShared (Object* object);

	/** The item's stream (mode 6 reads, 19 writes), or null; the caller releases it. */
	IStream* openStream (const String& path, int32_t mode);
	/** Loads the object from the XML item; prints a message when an
	    existing item does not load. */
	bool loadItem (const String& path, const CString& rootName, Object& object, uint32_t flags = 0);
	bool loadStorable (const String& path, IStorable& storable);
	/** The item's content (one reference), or null. */
	IMemoryStream* loadItemContent (const String& path);

	/** Writes the item through the task, at once or deferred by the package;
	    takes over the caller's reference to the task. */
	bool addSaveTask (const String& path, ArchiveSaveTask* task, int32_t flags);
	bool saveStorableItem (const String& path, IStorable& storable, const CString& type, int32_t flags);
	bool saveStreamItem (const String& path, IStream& stream, int32_t flags);
	/** The flags go to the item's XML archive; the task is added with flags 0. */
	bool saveObjectItem (const String& path, const CString& rootName, const Object& object, uint32_t flags);
	/** Copies an item of another package (an empty destination path: the
	    source path). */
	bool copyItem (IPackageFileSystem& sourcePackage, const String& sourcePath, const String& destinationPath);

	/** Appends an element to the "array:" item; its index, or -1 when the
	    package writes at once (nothing is stored then). Takes over the
	    caller's reference to the element task. */
	int32_t addArrayElement (const String& path, ArchiveSaveTask* elementTask);
	/** A read-only stream of the element (one reference), or null. */
	IStream* openArrayElement (const String& path, int32_t index);

	class ArrayTask;
	class ArrayStream;

private:
	MutableCString type;
	AutoPtr<Object> progress;
	AutoPtr<Object> shared;
	IPackageFileSystem& package;
	Attributes context;

	/** True when the package queues tasks instead of having them written at once. */
	bool isDeferred () const;
};

/** Writes its element tasks into one "array:" item. */
class ArchiveHandler::ArrayTask: public ArchiveSaveTask
{
	DECLARE_CLASS (ArrayTask, ArchiveSaveTask)
public:
	ArrayTask ();
	~ArrayTask () override;
	/** Takes over the reference; the index of the element. */
	int32_t addElement (ArchiveSaveTask* task);
	int32_t countElements () const;
	tresult write (IStream& stream, IUnknown* progress) override;

private:
	ObjectList* elements;
};

/** Reads the elements of an "array:" item. The table is used only as far as
    it lies inside the item: an item of fewer than 8 bytes or with a table
    offset outside it has no entries, and an entry that does not lie inside
    the element data gives no element (the other indexes keep their places). */
class ArchiveHandler::ArrayStream: public Object
{
	DECLARE_CLASS (ArrayStream, Object)
public:
	/** Builds the table of the item; takes over the caller's reference to
	    the stream (null allowed: no entries). */
	explicit ArrayStream (IStream* stream = nullptr);
	~ArrayStream () override;

	struct Entry
	{
		int64_t offset = -1; ///< -1: an entry outside the element data
		int64_t length = -1;
		bool operator== (const Entry& other) const { return offset == other.offset && length == other.length; }
	};

	int32_t countEntries () const { return table.count (); }
	Entry getEntry (int32_t index) const { return table.at (index); }
	/** A section stream of the element (one reference), or null. */
	IStream* openElement (int32_t index);

private:
	IStream* stream = nullptr;
	Core::Vector<Entry> table;
};
