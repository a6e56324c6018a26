#pragma once
// Writes the events of an AttributeHandler as JSON text, indented with tabs or
// compact. Keys and string values are escaped alike; a member with an empty
// name inside an object keeps its (empty) key; a real that is not finite is
// written as null, since JSON has no form for it.

#include "text/json/AttributeHandler.h"
#include "json/TextWriter.h"
#include "core/portable/Vector.h"

namespace Core {
namespace Text {
namespace Json {

class Writer final: public TextWriter,
					public AttributeHandler
{
public:
	explicit Writer (IO::StreamAdapter* adapter = nullptr);

	DECLARE_ATTRIBUTE_HANDLER

	/** The text of a real as the writer gives it: one decimal for whole
	    numbers, else up to 50 significant digits; null when not finite.
	    Answers the length; the buffer needs kMaxNumberText bytes. */
	static int32_t formatFloat (double value, char* text);
	static constexpr int32_t kMaxNumberText = 400;

private:
	bool first = true;
	Vector<uint8_t> containers {64}; ///< 1 for an object, 0 for an array, innermost last

	bool putSeparator ();
	bool putEscaped (const char* text);
	/** putEscaped straight into the output buffer, which has room for six
	    bytes for every byte of the text. */
	bool putEscapedInBuffer (const uint8_t* p, const uint8_t* end);
	/** The key prefix for a named value or a member of an object, else the indentation. */
	bool putNameOrIndentation (const char* name);
	bool isInObject () const { return containers.count () > 0 && containers[containers.count () - 1] == 1; }
	bool start (const char* name, char bracket, uint8_t kind);
	bool finish (char bracket);
	bool putValue (const char* name, const char* text, int32_t length);
};

} // namespace Json
} // namespace Text
} // namespace Core
