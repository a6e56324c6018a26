#pragma once
// The JSON messages of the simulated speaker: read from and written to the
// four message encodings (JM JSON text, UB UBJSON, ZM and ZB their zlib
// forms) through the text framework's readers, writers and zlib
// transformers, never through the client's own message classes.

#include "text/json/IAttributeHandler.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace SimSpeaker {

struct JsonMember;

/** One value of a JSON document. */
struct JsonValue
{
	enum Kind
	{
		kNull,
		kInt,
		kFloat,
		kString,
		kObject,
		kArray
	};

	Kind kind = kNull;
	int64_t integer = 0;
	double real = 0;
	std::string text;
	/** The members of an object, in document order, or the elements of an array (empty names). */
	std::vector<JsonMember> members;

	/** The member of that name, or null. */
	const JsonValue* find (const char* key) const;
	/** The member's text, or "" when it is missing or no string. */
	std::string textOf (const char* key) const;
	/** The member's number (an integer as is), or fallback. */
	double numberOf (const char* key, double fallback = 0) const;
	bool isNumber () const { return kind == kInt || kind == kFloat; }
	double number () const { return kind == kInt ? double (integer) : real; }
};

/** A named member of an object, or an element of an array (empty name). A
    struct of its own rather than a pair: the vector above holds it while
    JsonValue is still incomplete, which a pair does not allow. */
struct JsonMember
{
	std::string name;
	JsonValue value;
};

/** The number as an integer of the range, or fallback when it is no whole
    number in it (a conversion out of range would be undefined). */
inline int64_t wholeNumber (double value, int64_t min, int64_t max, int64_t fallback)
{
	if (!(value >= double (min) && value <= double (max)) || value != double (int64_t (value)))
		return fallback;
	return int64_t (value);
}

/** Limits that keep a hostile message from taking the process down. */
constexpr uint32_t kMaxExpanded = 16u * 1024 * 1024; ///< bytes a compressed message may expand to
constexpr int32_t kMaxDepth = 64;                    ///< nesting of objects and arrays

/** Reads a message of the given type code (JM, UB, ZM, ZB). False, with the
    reason in error, when it does not decode, expands beyond kMaxExpanded or
    nests beyond kMaxDepth. */
bool decodeMessage (uint32_t code, const uint8_t* data, uint32_t length, JsonValue& message, std::string* error);

/** Writes a document through a handler of the framework. */
using DocumentWriter = std::function<void (IAttributeHandler& handler)>;

/** The bytes of a message in the encoding of code (JM, UB, ZM, ZB; any other gives JM). */
std::vector<uint8_t> encodeMessage (uint32_t code, const DocumentWriter& writer);

/** Writes the value (an object at the top) through the handler. */
void writeValue (IAttributeHandler& handler, const char* name, const JsonValue& value);

/** zlib (RFC 1950) compression and expansion of a whole block; expansion stops past limit. */
std::vector<uint8_t> compressBlock (const uint8_t* data, uint32_t length);
bool expandBlock (const uint8_t* data, uint32_t length, std::vector<uint8_t>& out, uint32_t limit = kMaxExpanded);
/** A zlib stream of prefix, count copies of fill and suffix, compressed a block at a time. */
std::vector<uint8_t> compressFilled (const std::string& prefix, char fill, uint64_t count, const std::string& suffix);

} // namespace SimSpeaker
