#pragma once
// Line-oriented document writers: lines of text (ITextWriter), raw output and
// escaping through the format's text encoder (IEncodingTextWriter), and
// document type, nested elements with attributes and comments
// (IMarkupWriter). Results: 0 success; 1 a write of the text streamer failed;
// 0x8000FFFF no document open, or one already open; 0x80070057 an encoding
// the format cannot write.

#include "core/portable/IUnknown.h"
#include "text/streams/IStream.h"

#include <cstdint>

class String;
class MutableCString;
struct IStringDictionary;

struct ITextWriter: IUnknown
{
	/** TextLineFormat; takes effect at the next beginDocument. */
	virtual void setLineFormat (int32_t lineFormat) = 0;
	/** Opens a document on the stream in a text encoding. */
	virtual tresult beginDocument (IStream* stream, uint32_t encoding) = 0;
	/** Writes what is buffered and closes the document; always 0. */
	virtual tresult endDocument () = 0;
	/** Indentation, the text (escaped by writers with an encoder) and a line end. */
	virtual tresult writeLine (const String& text) = 0;

	static constexpr UID kIID {0xD7E06D6B, 0x9C01, 0x426B, 0xB8, 0x7D, 0x28, 0x75, 0xB4, 0xFD, 0xCC, 0xC1};

protected:
	~ITextWriter () = default;
};

struct IEncodingTextWriter: ITextWriter
{
	/** The text unchanged, without indentation; a line end when newline is set. */
	virtual tresult writeRaw (const String& text, bool newline) = 0;
	virtual tresult encodeText (String& out, const String& text) = 0;
	virtual tresult encodeASCII (MutableCString& out, const String& text) = 0;
	virtual tresult decodeText (String& out, const String& text) = 0;

	static constexpr UID kIID {0x9AE4E410, 0x2FF0, 0x4C31, 0xB5, 0x12, 0x65, 0x81, 0x3C, 0x7E, 0x52, 0xD4};

protected:
	~IEncodingTextWriter () = default;
};

struct IMarkupWriter: IEncodingTextWriter
{
	virtual tresult writeDocType (const String& name, const String& publicId, const String& systemId,
	                              const String& subset) = 0;
	/** False writes no indentation; the depth still counts. */
	virtual void setIndent (bool state) = 0;
	/** A start tag (one level deeper), or an empty-element tag when empty is
	    set; attribute values are escaped, keys written as they are. */
	virtual tresult startElement (const String& name, IStringDictionary* attributes, bool empty) = 0;
	/** An end tag one level out. */
	virtual tresult endElement (const String& name) = 0;
	/** Start tag, escaped text and end tag on one line. */
	virtual tresult writeElement (const String& name, const String& text) = 0;
	virtual tresult writeComment (const String& text) = 0;
	virtual int32_t getIndentLevel () = 0;

	static constexpr UID kIID {0xF3640AC2, 0x2323, 0x42A8, 0xA8, 0x34, 0xEB, 0xB0, 0x36, 0xFB, 0xBF, 0x38};

protected:
	~IMarkupWriter () = default;
};

/** Class ids of CreateTextWriter; each is also the id of that writer's own interface. */
namespace TextWriterClass {
inline constexpr UID kPlainText {0xD7E06D6B, 0x9C01, 0x426B, 0xB8, 0x7D, 0x28, 0x75, 0xB4, 0xFD, 0xCC, 0xC1};
inline constexpr UID kXml {0x233F3A82, 0x6682, 0x4D4F, 0xA8, 0xEF, 0x3B, 0x33, 0x38, 0x94, 0x13, 0x84};
inline constexpr UID kHtml {0x42DD4092, 0xAC3B, 0x4FF5, 0x9C, 0x8B, 0x20, 0x5C, 0x6E, 0xBC, 0xF4, 0x18};
inline constexpr UID kRtf {0x202944D4, 0xE3AF, 0x4172, 0xAC, 0x22, 0x9F, 0x5E, 0xD9, 0x57, 0x9C, 0xB0};
inline constexpr UID kDocBook {0xEE838AEA, 0x062B, 0x4FF4, 0x89, 0xC6, 0xAB, 0xC5, 0x08, 0x32, 0xA2, 0x5B};
} // namespace TextWriterClass
