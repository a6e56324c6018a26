#pragma once
// Writes an attribute tree as JSON text and reads it back, through the text
// framework's JSON writer and reader. With kTypedObjects, objects of other
// classes are written as nested objects naming their class in "__typeid" and
// read back as objects of that class, for classes that allow it
// (StorageClassFlags::kTypedObjectAllowed).

#include "storage/Archive.h"
#include "storage/FileType.h"
#include "text/json/IAttributeHandler.h"

class AttributeQueue;

class JsonArchive: public Archive
{
public:
	enum Flags : uint32_t
	{
		kCompact = 2,        ///< JSON without line breaks and indentation
		kTypedObjects = 4,   ///< objects written and read with "__typeid"
		kDoublePrecision = 8 ///< UBJSON: reals as 64-bit (D), else 32-bit (d)
	};

	static const CString kMimeType;
	static const CString kTypeIdKey;

	JsonArchive (IStream* stream, Object* context = nullptr, const char* type = nullptr);

	int32_t getFormat () const override { return kJsonFormat; }
	/** True unless kTypedObjects is set. */
	bool needsNestedLists () const override;
	/** The root name is not written. */
	bool writeAttributes (const CString& name, Attributes& attributes) override;
	/** Reads one document from the stream's position; the root name is not used. */
	bool readAttributes (const CString& name, Attributes& attributes) override;
	/** A new writer on the stream (one reference for the caller). */
	virtual IAttributeHandler* createWriter ();

	/** The queue as the whole document: a top-level array. */
	bool writeQueue (AttributeQueue& queue);

	/** The built-in JSON file type. */
	static const FileType& getFileType ();
	/** True when the first byte, with bit 0x20 set, is "{": "{" and "[" pass, white space does not. */
	static bool isJsonData (const void* buffer, uint32_t length);

protected:
	/** Reads the stream into the handler: 0 or a failure result. */
	virtual tresult parse (IAttributeHandler& handler);
};
