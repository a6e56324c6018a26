/*
 * Answers questions about a file from its stored name alone: the title, the full name and the
 * type. The type comes from the registry, looked up by the text after the last dot.
 */
#include "storage/FileDescriptor.h"

#include "storage/FileType.h"
#include "storage/FileTypeRegistry.h"

DEFINE_CLASS_HIDDEN (FileDescriptor, Object, "FileDescriptor");

tresult FileDescriptor::queryInterface (UIDRef iid, void** object)
{
	QUERY_INTERFACE (IFileDescriptor)
	return Object::queryInterface (iid, object);
}

bool FileDescriptor::getTitle (String& title) const
{
	title = fileName;
	int32_t dot = title.lastIndex (String ("."));
	// Only the last dot counts, and not one at the start: "a.tar.gz" gives "a.tar", while
	// ".profile" stays whole.
	if (dot > 0)
		title.truncate (dot);
	return !title.isEmpty ();
}

bool FileDescriptor::getFileName (String& name) const
{
	name = fileName;
	return true;
}

bool FileDescriptor::getFileType (FileType& type) const
{
	int32_t dot = fileName.lastIndex (String ("."));
	String extension = dot < 0 ? String () : fileName.subString (dot + 1);
	// A name without a dot, or with one at its very end, has no type.
	if (extension.isEmpty ())
		return false;
	if (const FileType* known = getFileTypeRegistry ().findByExtension (extension))
		type = *known;
	else
	{
		type = FileType ();
		type.setExtension (extension);
	}
	return true;
}
