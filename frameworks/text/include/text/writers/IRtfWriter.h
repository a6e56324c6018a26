#pragma once
// Rich Text Format documents: the opening group with the code page 1252
// header, the content from the writer's formatter or its escaped lines, and
// the closing brace.

#include "text/documents/IDocumentFormatter.h"
#include "text/writers/ITextWriter.h"

struct IRtfWriter: IEncodingTextWriter
{
	/** beginDocument writes ASCII whatever the encoding; endDocument the closing brace. */

	/** A new formatter (count 1) with the writer's line format. */
	virtual IDocumentFormatter* createFormatter () = 0;

	static constexpr UID kIID {0x202944D4, 0xE3AF, 0x4172, 0xAC, 0x22, 0x9F, 0x5E, 0xD9, 0x57, 0x9C, 0xB0};

protected:
	~IRtfWriter () = default;
};
