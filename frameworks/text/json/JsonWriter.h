#pragma once
// Writes the events of an AttributeHandler as JSON text, indented with tabs or
// compact. Keys and string values are escaped alike; a member with an empty
// name inside an object keeps its (empty) key; a real that is not finite is
// written as null, since JSON has no form for it.
//
// Besides the UTF-8 events, names and texts may come as UTF-16 units, which
// are escaped and encoded in one pass straight into the output buffer
// (unpaired surrogates as U+FFFD). A text ends at its first zero, in either
// form.

#include "text/json/AttributeHandler.h"
#include "json/TextWriter.h"
#include "core/portable/Vector.h"
#include "text/strings/IString.h"

namespace Core {
namespace Text {
namespace Json {

class Writer final: public TextWriter,
					public AttributeHandler
{
public:
	explicit Writer (IO::StreamAdapter* adapter = nullptr);

	DECLARE_ATTRIBUTE_HANDLER

	/** A name or a text as UTF-16 units. */
	struct Units
	{
		const uchar* units;
		int32_t count;
	};

	bool startObject (Units name);
	bool startArray (Units name);
	bool endObject ();
	bool endArray ();
	bool setInt (Units name, int64_t value, int32_t flags = 0);
	bool setFloat (Units name, double value, int32_t flags = 0);
	bool setNull (Units name, int32_t flags = 0);
	bool setString (Units name, Units text, int32_t flags = 0);
	/** A text in units under a name in UTF-8. */
	bool setString (const char* name, Units text, int32_t flags = 0);

	/** The text of a real as the writer gives it: one decimal for whole
	    numbers, else up to 50 significant digits; null when not finite.
	    Answers the length; the buffer needs kMaxNumberText bytes. */
	static int32_t formatFloat (double value, char* text);
	static constexpr int32_t kMaxNumberText = 400;

private:
	bool first = true;
	bool inObject = false;           ///< the innermost container is an object
	Vector<uint8_t> containers {64}; ///< 1 for an object, 0 for an array, innermost last

	/** Text from out, escaped; each answers where the next byte goes, null
	    once the stream refused. In a name, C0 80 stands for U+0000 (as the
	    readers keep an escaped zero in a name). out may lie a few bytes past the buffer's
	    4096, and the answer up to kStep bytes. */
	char* putEscaped (char* out, const char* text, bool name = false);
	char* putEscaped (char* out, Units text, bool name = false);
	/** Units from p to end, at least n of them, in windows of n. */
	template<int32_t n>
	char* putWindows (char* out, const uchar* p, const uchar* end);
	/** Bytes from out in steps. */
	char* putBytes (char* out, const char* text, int32_t length);
	/** Separator, indentation and key of a value. */
	template<class Name>
	char* putPrefix (const Name& name);

	template<class Name>
	bool start (const Name& name, char bracket, uint8_t kind);
	bool finish (char bracket);
	template<class Name>
	bool putValue (const Name& name, const char* text, int32_t length);
	template<class Name>
	bool putInt (const Name& name, int64_t value);
	template<class Name>
	bool putFloat (const Name& name, double value);
	template<class Name, class Text>
	bool putString (const Name& name, const Text& text);
};

} // namespace Json
} // namespace Text
} // namespace Core
