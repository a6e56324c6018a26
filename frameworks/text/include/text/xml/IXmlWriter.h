#pragma once
// XML documents written line by line: the declaration naming the encoding,
// nested elements with attributes, text, comments and CDATA sections,
// indented with one tab per level.

#include "text/writers/ITextWriter.h"

struct IXmlWriter: IMarkupWriter
{
	/** beginDocument (encoding 0: 'U16L') writes the XML declaration first. */

	/** Copies the source into a CDATA section: with encoding 0 the source
	    holds UTF-16 units in machine order; otherwise it is an IMemoryStream
	    holding bytes in the document's encoding. */
	virtual tresult writeCData (IStream* source, uint32_t encoding) = 0;

	static constexpr UID kIID {0x233F3A82, 0x6682, 0x4D4F, 0xA8, 0xEF, 0x3B, 0x33, 0x38, 0x94, 0x13, 0x84};

protected:
	~IXmlWriter () = default;
};
