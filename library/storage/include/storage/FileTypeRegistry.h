#pragma once
// The process-wide registry of file types: the built-in types by id, lookup
// of any registered type by its extension, and the application's own types.
//
// It stands for the system layer's file type service; the storage library
// carries it until that layer offers one.

#include "storage/FileType.h"

class FileTypeRegistry
{
public:
	virtual ~FileTypeRegistry () = default;

	/** The built-in type with this id (never null: an unknown id gives an empty type). */
	virtual const FileType& getFileType (int32_t id) const = 0;
	/** The registered type whose extension equals this one ignoring case; null when none. */
	virtual const FileType* findByExtension (const String& extension) const = 0;
	/** Adds a type of the application; false for a type without extension or
	    one whose extension is already registered (the first one stays). */
	virtual bool registerFileType (const FileType& type) = 0;
};

/** The one registry of the process, with the built-in types in place. */
FileTypeRegistry& getFileTypeRegistry ();
