#pragma once
// Writes one object's attribute tree as an XML document and reads such a
// document back. Plain values are XML attributes, nested lists and objects
// are child elements named after their class, queues are "List" elements of
// "Data" items; processing instructions switch content on and off
// (ConditionValue).

#include "storage/Archive.h"

class FileType;
class String;
struct IUrl;

class XmlArchive: public Archive
{
public:
	enum Flags : uint32_t
	{
		kCharacterData = 1,     ///< text content round-trips under the key "CDATA"
		kCharacterDataUtf8 = 2, ///< that text is held as UTF-8 (else UTF-16 in machine order)
		kDeclareNamespace = 4,  ///< the root element carries "xmlns:x"
		kIgnoreParseErrors = 8, ///< a document that fails to parse still reads as success
		kSilent = 16            ///< no error text is composed for a malformed document
	};

	static const CString kIdentifier;   ///< "Vyr.XmlArchive"
	static const CString kNamespaceUri; ///< the fixed value of "xmlns:x"
	static const CString kCDataKey;     ///< "CDATA"
	/** Nesting deeper than this fails a read: the tree it would build could
	    not be taken down or written again without running out of stack. */
	static constexpr int32_t kMaxDepth = 256;

	XmlArchive (IStream* stream, Object* context = nullptr, const char* type = nullptr);

	int32_t getFormat () const override { return kXmlFormat; }
	bool needsNestedLists () const override { return false; }
	bool writeAttributes (const CString& name, Attributes& attributes) override;
	bool readAttributes (const CString& name, Attributes& attributes) override;

	/** The built-in XML file type. */
	static const FileType& getFileType ();

	/** Stores the text's UTF-16 units as a memory stream under "CDATA" (shared). */
	static void setCDataText (Attributes& attributes, const String& text);
	/** The UTF-16 units of the memory stream under "CDATA"; false without one. */
	static bool getCDataText (String& out, Attributes& attributes);

	/** Saves or loads the object as a document whose root is its persistent class name. */
	static bool saveObjectToStream (const Object& object, IStream& stream, uint32_t flags = 0);
	static bool loadObjectFromStream (Object& object, IStream& stream, uint32_t flags = 0);
	static bool saveObjectToFile (const Object& object, IUrl& location, uint32_t flags = 0);
	static bool loadObjectFromFile (Object& object, IUrl& location, uint32_t flags = 0);
};
