#pragma once
// A kind of file: the text shown for it, the file name extension, the MIME
// type and the two four-character codes of the Mac file system. Two file
// types are the same kind when their extensions are equal ignoring case.

#include "core/values/String.h"

#include <cstdint>

class FileType
{
public:
	/** Ids of the built-in types the file type registry always answers. */
	enum BuiltInId : int32_t
	{
		kXml = 2,
		kHtml = 3,
		kRtf = 4,
		kJson = 12,
		kUBJson = 13
	};

	FileType () = default;
	FileType (const String& description, const String& extension, const String& mimeType, uint32_t macType = 0,
	          uint32_t macCreator = 0);

	/** The built-in type with this id; an empty type for an id the registry does not know. */
	static const FileType& getFileType (int32_t id);

	const String& getDescription () const { return description; }
	const String& getExtension () const { return extension; }
	const String& getMimeType () const { return mimeType; }
	uint32_t getMacType () const { return macType; }
	uint32_t getMacCreator () const { return macCreator; }
	void setDescription (const String& text) { description = text; }
	void setExtension (const String& text) { extension = text; }
	void setMimeType (const String& text) { mimeType = text; }
	void setMacType (uint32_t code) { macType = code; }
	void setMacCreator (uint32_t code) { macCreator = code; }

	void clear ();
	/** An extension, a MIME type or a Mac type; the description and the creator do not count. */
	bool isValid () const;
	/** The MIME type begins with "text/" (case-sensitive). */
	bool isTextMimeType () const;
	/** A text MIME type, one ending in "+xml" or "+json", or the JSON type's extension. */
	bool isText () const;

	bool operator== (const FileType& other) const;
	bool operator!= (const FileType& other) const { return !(*this == other); }

private:
	String description;
	String extension;
	String mimeType;
	uint32_t macType = 0;
	uint32_t macCreator = 0;
};
