#pragma once
// The XML parser object around expat: reads the stream in blocks of 8192
// bytes, turns expat's UTF-8 names, values and texts into Strings and UTF-16
// units for the content handler, and gives every document the built-in
// entity declarations in place of any external entity.

#include "xml/XmlAttributeList.h"
#include "text/xml/IXmlParser.h"
#include "text/buffer/Buffer.h"
#include "core/portable/RefCounted.h"
#include "core/values/String.h"

#include <expat.h>

namespace Core {
namespace Text {

class XmlParser final: public RefCounted,
					   public IXmlParser
{
public:
	static constexpr int32_t kReadSize = 8192;
	/** Blocks grow by doubling up to this size. */
	static constexpr int32_t kLargestBlock = 16 * 1024 * 1024;

	explicit XmlParser (bool namespaceAware);
	~XmlParser () override;

	/** False when expat could not make its parser. */
	bool isValid () const { return parser != nullptr; }

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (RefCounted)

	void setHandler (IXmlContentHandler* newHandler) override { handler = newHandler; }
	tresult parse (IStream* stream) override;
	void stop () override { stopped = true; }
	int32_t getLineNumber () override;
	int64_t getByteIndex () override;
	const String& getErrorMessage () override { return errorMessage; }
	void setErrorMessage (const String& message) override { errorMessage = message; }
	void setNoDefaultErrorText (bool state) override { noDefaultErrorText = state; }

private:
	friend class XmlAttributeList;

	XML_Parser parser = nullptr;
	IXmlContentHandler* handler = nullptr;
	String errorMessage;
	bool stopped = false;
	bool noDefaultErrorText = false;

	// Element and attribute names repeat throughout a document: the Strings
	// made for them are kept in a small direct-mapped cache. A slot's
	// generation changes whenever it takes another name, so a remembered
	// slot is known to still hold the same name.
	struct NameSlot
	{
		uint32_t hash = 0;
		uint32_t generation = 0;
		int32_t length = -1;
		char bytes[52];
		String name;
	};
	struct NameRef
	{
		NameSlot* slot = nullptr;
		uint32_t generation = 0;
	};
	static constexpr int32_t kNameSlots = 256;
	static constexpr uint32_t kNameWays = 4;
	uint32_t nextVictim = 0;
	NameSlot* names = nullptr;
	String longName; ///< a name too long for the cache
	// Without namespaces expat hands out each attribute name from a pool
	// that lives as long as the parser, always at the same address: the
	// address alone finds its slot again.
	struct AddressSlot
	{
		const XML_Char* address = nullptr;
		NameRef ref;
	};
	AddressSlot* addresses = nullptr;
	bool namespaces = false;
	// The names of the open elements, for their end tags.
	Buffer openNames;
	int32_t openCount = 0;
	bool openNamesLost = false;          ///< the list could not grow: end tags look their names up
	XmlAttributeList attributes {*this}; ///< refilled for every element
	Buffer units;                        ///< character data converted to UTF-16
	int32_t unitCapacity = 0;
	uchar* unitData = nullptr;

	bool active () const { return handler != nullptr && !stopped; }
	void check (int32_t result)
	{
		if (result != 0)
			stop ();
	}
	/** The String of a name, valid until the next call; ref gets its slot. */
	const String& makeName (const XML_Char* text, NameRef* ref = nullptr);
	const String& makeAttributeName (const XML_Char* text);
	void pushOpenName (const NameRef& ref);
	/** The name of the element that ends, from the list of open ones when its slot still holds it. */
	const String& popOpenName (const XML_Char* text);
	tresult fail ();

	static void XMLCALL onStartElement (void* data, const XML_Char* name, const XML_Char** attributes);
	static void XMLCALL onEndElement (void* data, const XML_Char* name);
	static void XMLCALL onCharacterData (void* data, const XML_Char* text, int length);
	static void XMLCALL onProcessingInstruction (void* data, const XML_Char* target, const XML_Char* text);
	static void XMLCALL onStartNamespace (void* data, const XML_Char* prefix, const XML_Char* uri);
	static void XMLCALL onEndNamespace (void* data, const XML_Char* prefix);
	static int XMLCALL onExternalEntity (XML_Parser parser, const XML_Char* context, const XML_Char* base,
	                                     const XML_Char* systemId, const XML_Char* publicId);
};

} // namespace Text
} // namespace Core
