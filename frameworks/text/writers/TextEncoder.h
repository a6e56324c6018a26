#pragma once
// The escaping object of one output format: encodes text for the format,
// as printable ASCII, and undoes the escapes. Each writer and formatter owns
// one; the XML entity encoder and the RTF encoder are the two kinds.

#include "core/portable/RefCounted.h"
#include "core/values/CString.h"
#include "core/values/String.h"

namespace Core {
namespace Text {

class TextEncoder: public RefCounted
{
public:
	/** The text with the format's escapes applied. */
	virtual String encodeText (const String& text) = 0;
	/** The text as printable ASCII, every other character escaped. */
	virtual MutableCString encodeASCII (const String& text) = 0;
	/** The text with the escapes undone. */
	virtual String decodeText (const String& text) = 0;
};

} // namespace Text
} // namespace Core
