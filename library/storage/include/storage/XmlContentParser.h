#pragma once
// The base of the readers that take an XML document element by element: it
// owns a parser of the text framework and is that parser's content handler.
// Each callback answers 0 to go on; a subclass overrides those it needs and
// answers non-zero to stop the parse.

#include "core/portable/RefCounted.h"
#include "core/values/String.h"
#include "text/xml/IXmlParser.h"

struct IUrl;
struct IStringDictionary;

class XmlContentParser: public RefCounted,
						public IXmlContentHandler
{
public:
	/** With namespaces set the parser processes namespaces (":" separator). */
	explicit XmlContentParser (bool namespaces = false);
	~XmlContentParser () override;

	DELEGATE_UNKNOWN (RefCounted)

	// IXmlContentHandler: nothing here, each answers 0.
	int32_t startElement (const String& name, IStringDictionary* attributes) override { return 0; }
	int32_t endElement (const String& name) override { return 0; }
	int32_t characterData (const uchar* characters, int32_t count) override { return 0; }
	int32_t processingInstruction (const String& target, const String& data) override { return 0; }
	int32_t startNamespace (const String& prefix, const String& uri) override { return 0; }
	int32_t endNamespace (const String& prefix) override { return 0; }

	/** True when the whole document was read; false without a parser. */
	bool parse (IStream* stream);
	/** Opens the location for reading through the file system, then as parse. */
	bool parseFile (IUrl& location);
	/** The parser's error text; empty without a parser. */
	String getErrorMessage () const;
	/** Set: no error text is composed for a malformed document. */
	void setSilent (bool state);

protected:
	IXmlParser* parser = nullptr;
};
