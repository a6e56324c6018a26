#pragma once
// What an object's load and save receive: the attribute list to read or fill
// and the archive in use, if any. Built for one call and never kept.

#include "core/object/Object.h"
#include "core/values/CString.h"

class Archive;
class Attributes;

class Storage: public Object
{
	DECLARE_CLASS (Storage, Object)

public:
	/** Archive type texts that tell an object why it is saved. */
	static const CString kSaveModeUndo;
	static const CString kSaveModeCopy;
	static const CString kSaveModePreview;

	explicit Storage (Attributes& attributes, Archive* archive = nullptr);

	Attributes& getAttributes () const { return attributes; }
	Archive* getArchive () const { return archive; }
	/** The archive's type text; the empty text without archive. */
	const CString& getArchiveType () const;
	/** The object under the key of the archive's context list (borrowed), or null. */
	Object* getContextObject (const CString& key) const;
	/** The archive's answer; false without archive. */
	bool needsNestedLists () const;

private:
	Attributes& attributes;
	Archive* archive;
};
