#pragma once
// The text encoder of XML and HTML: markup characters, control characters
// and the named entities as references, and back.

#include "writers/TextEncoder.h"

namespace Core {
namespace Text {

class XmlEntityEncoder final: public TextEncoder
{
public:
	/** Entities written; the zero unit and other control characters dropped. */
	String encodeText (const String& text) override;
	/** Entities, and numeric references for every other unit outside printable ASCII. */
	MutableCString encodeASCII (const String& text) override;
	/** Named entities and decimal references replaced by their characters;
	    unknown names, hexadecimal references and references to 0 give nothing. */
	String decodeText (const String& text) override;
};

} // namespace Text
} // namespace Core
