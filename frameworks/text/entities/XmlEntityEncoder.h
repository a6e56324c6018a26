#pragma once
// The text encoder of XML and HTML: markup characters, control characters
// and the named entities as references, and back.

#include "writers/TextEncoder.h"

namespace Core {
namespace Text {

class XmlEntityEncoder final: public TextEncoder
{
public:
	/** Which entity names the output format defines. */
	enum NameSet
	{
		kAllNames,  ///< the markup and the named entities (documents that declare them)
		kXmlNames,  ///< quot, amp, apos, lt, gt: what every XML reader knows
		kHtml4Names ///< HTML 4.01: all but apos and heart
	};

	/** Characters whose entity the format lacks are written as numeric references. */
	explicit XmlEntityEncoder (NameSet names = kAllNames)
	: names (names)
	{}

	/** Entities written; each unit that XML 1.0 cannot hold (controls other
	    than tab, line feed and carriage return, U+FFFE, U+FFFF, a lone
	    surrogate) becomes U+FFFD. */
	String encodeText (const String& text) override;
	/** Entities, and numeric references for every other unit outside printable ASCII. */
	MutableCString encodeASCII (const String& text) override;
	/** Named entities and decimal references replaced by their characters;
	    unknown names, hexadecimal references and references to 0 give nothing. */
	String decodeText (const String& text) override;

private:
	NameSet names;

	/** The entity text of a unit in this encoder's name set, or null. */
	const char* entityFor (uchar unit, char (&buffer)[16]) const;
};

} // namespace Text
} // namespace Core
