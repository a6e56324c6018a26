/*
 * Describes a file type by extension, MIME type and Mac codes and tells whether its content is
 * text; lookups by id go on to the process-wide registry.
 */
#include "storage/FileType.h"
#include "storage/FileTypeRegistry.h"

namespace {

bool endsWith (const String& text, const char* suffix)
{
	String tail (suffix);
	int32_t start = text.length () - tail.length ();
	// A text shorter than the suffix gives a negative start, which has to be ruled out before
	// subString() is called.
	return start >= 0 && text.subString (start) == tail;
}

} // namespace

FileType::FileType (const String& description, const String& extension, const String& mimeType, uint32_t macType,
                    uint32_t macCreator)
: description (description),
  extension (extension),
  mimeType (mimeType),
  macType (macType),
  macCreator (macCreator)
{}

const FileType& FileType::getFileType (int32_t id)
{
	return getFileTypeRegistry ().getFileType (id);
}

void FileType::clear ()
{
	description.empty ();
	extension.empty ();
	mimeType.empty ();
	macType = 0;
	macCreator = 0;
}

bool FileType::isValid () const
{
	// A description or a creator code alone does not make a type valid.
	return !extension.isEmpty () || !mimeType.isEmpty () || macType != 0;
}

bool FileType::isTextMimeType () const
{
	return mimeType.subString (0, 5) == String ("text/");
}

bool FileType::isText () const
{
	if (isTextMimeType () || endsWith (mimeType, "+xml") || endsWith (mimeType, "+json"))
		return true;
	// "application/json" passes none of the MIME tests above, so JSON is recognized by its
	// extension.
	return extension.compare (getFileType (kJson).getExtension (), false) == 0;
}

bool FileType::operator== (const FileType& other) const
{
	// Types with the same extension are equal even if their MIME types or Mac codes differ.
	return extension.compare (other.extension, false) == 0;
}
