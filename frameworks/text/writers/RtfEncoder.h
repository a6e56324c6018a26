#pragma once
// The text encoder of RTF: characters beyond ASCII as Unicode control
// words, backslash and braces escaped.

#include "writers/TextEncoder.h"

namespace Core {
namespace Text {

class RtfEncoder final: public TextEncoder
{
public:
	/** Each unit above 127 as "\uN?", "\\", "{" and "}" after a backslash. */
	String encodeText (const String& text) override;
	/** encodeText as ASCII. */
	MutableCString encodeASCII (const String& text) override;
	/** The text unchanged. */
	String decodeText (const String& text) override { return text; }
};

} // namespace Text
} // namespace Core
