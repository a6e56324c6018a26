/*
 * Turns attribute events into lines of text and back. Recorder appends a line for each event it
 * receives, replay() reads such lines and calls a handler with the same events, and TreeGenerator
 * writes random trees straight into this form without a handler. A tree can thus be generated,
 * replayed into a writer, read back into a Recorder and compared as a plain string. All three
 * depend on the same line layout, so a change to it has to be made in each of them.
 */
#pragma once
// A text form of attribute events, one per line, that the tests and the
// Python helper (tools/json_events.py) both speak, so that trees can be
// compared across implementations exactly: names and texts in hex ("-" when
// empty), reals as the hex of their 64 bits.
//
//   { name   } name   [ name   ] name   n name
//   i name 123   f name 3ff0000000000000   b name 1   s name 68656c6c6f

#include "text/json/AttributeHandler.h"

#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <string>

namespace EventListing {

// An empty or null text must still give a token: replay() splits at white space, so an empty field
// would vanish and the next token would take its place. "key" becomes 6b6579.
inline std::string hex (const char* text)
{
	if (text == nullptr || *text == 0)
		return "-";
	std::string result;
	char digits[3];
	for (const char* p = text; *p; p++)
	{
		// Without the cast a byte such as 0xe9 would be sign-extended where char is signed, print
		// as ffffffe9 and be cut to "ff" by the three-character buffer.
		std::snprintf (digits, sizeof (digits), "%02x", unsigned (static_cast<unsigned char> (*p)));
		result += digits;
	}
	return result;
}

// Reverses hex() by reading two digits at a time, so 6b6579 gives "key". An odd digit at the end
// is ignored.
inline std::string unhex (const std::string& digits)
{
	if (digits == "-")
		return {};
	std::string result;
	for (size_t i = 0; i + 1 < digits.size (); i += 2)
		result += char (std::stoi (digits.substr (i, 2), nullptr, 16));
	return result;
}

inline std::string floatBits (double value)
{
	uint64_t bits;
	std::memcpy (&bits, &value, 8);
	char text[20];
	std::snprintf (text, sizeof (text), "%016llx", static_cast<unsigned long long> (bits));
	return text;
}

/** Records the events it receives as a listing. */
class Recorder: public Core::AttributeHandler
{
public:
	std::string listing;

	bool startObject (const char* name, int32_t) override { return line ("{", name); }
	bool endObject (const char* name, int32_t) override { return line ("}", name); }
	bool startArray (const char* name, int32_t) override { return line ("[", name); }
	bool endArray (const char* name, int32_t) override { return line ("]", name); }
	bool setInt (const char* name, int64_t value, int32_t) override { return line ("i", name, std::to_string (value)); }
	bool setFloat (const char* name, double value, int32_t) override { return line ("f", name, floatBits (value)); }
	bool setBool (const char* name, bool value, int32_t) override { return line ("b", name, value ? "1" : "0"); }
	bool setString (const char* name, const char* text, int32_t) override { return line ("s", name, hex (text)); }
	bool setNull (const char* name, int32_t) override { return line ("n", name); }

private:
	// Only setNull() leaves the value empty and so ends its line after the name. An empty string
	// arrives here as "-", which keeps "s" lines at three fields.
	bool line (const char* kind, const char* name, const std::string& value = {})
	{
		listing += kind;
		listing += ' ';
		listing += hex (name);
		if (!value.empty ())
			listing += ' ' + value;
		listing += '\n';
		return true;
	}
};

/** Delivers the events of a listing to a handler. */
inline void replay (const std::string& listing, Core::AttributeHandler& handler)
{
	// Each round reads a kind and a name, and the kinds that carry a value read one more token.
	// The loop ends when no complete pair is left. What the handler answers is ignored.
	std::istringstream lines (listing);
	std::string kind, nameHex, value;
	while (lines >> kind >> nameHex)
	{
		std::string name = unhex (nameHex);
		// Points into name, which lives for this round only; a handler that keeps the text has to
		// copy it.
		const char* n = name.c_str ();
		switch (kind[0])
		{
		case '{':
			handler.startObject (n, 0);
			break;
		case '}':
			handler.endObject (n, 0);
			break;
		case '[':
			handler.startArray (n, 0);
			break;
		case ']':
			handler.endArray (n, 0);
			break;
		case 'n':
			handler.setNull (n, 0);
			break;
		case 'i':
			lines >> value;
			handler.setInt (n, std::stoll (value), 0);
			break;
		case 'b':
			lines >> value;
			handler.setBool (n, value == "1", 0);
			break;
		case 's':
			lines >> value;
			handler.setString (n, unhex (value).c_str (), 0);
			break;
		case 'f':
		{
			lines >> value;
			// Base 16 into an unsigned 64-bit number takes all 16 digits, including those with the
			// sign bit set, before the bits are copied back into a double.
			uint64_t bits = std::stoull (value, nullptr, 16);
			double d;
			std::memcpy (&d, &bits, 8);
			handler.setFloat (n, d, 0);
			break;
		}
		}
	}
}

/** A random tree as a listing: nested objects and arrays, 64-bit extremes,
    reals of every magnitude, texts with escapes, controls and multi-byte
    UTF-8 (never a zero byte), unique keys per object, empty keys included. */
class TreeGenerator
{
public:
	// The seed fixes the whole tree, so a failing seed can be run again.
	explicit TreeGenerator (uint32_t seed)
	: random (seed)
	{}

	std::string generate (bool rootIsObject)
	{
		std::string listing;
		container (listing, "", rootIsObject, 0);
		return listing;
	}

private:
	// Every draw advances this one generator; adding, removing or moving a draw changes the trees
	// that existing seeds give.
	std::mt19937_64 random;

	// Gives 0 to n - 1; n must not be zero.
	uint64_t pick (uint64_t n) { return random () % n; }

	// Joins 0 to 11 pieces. Each piece is whole, well-formed UTF-8, so the joined text is too, and
	// none holds a zero byte, which would end the text early in hex().
	std::string text ()
	{
		static const char* pieces[] = {"a",
		                               "Z",
		                               " ",
		                               "\"",
		                               "\\",
		                               "/",
		                               "\b",
		                               "\f",
		                               "\n",
		                               "\r",
		                               "\t",
		                               "\x01",
		                               "\x1f",
		                               "\x7f",
		                               "\xc3\xa9",
		                               "\xe2\x82\xac",
		                               "\xf0\x9f\x8e\xb5",
		                               "\xed\x9f\xbf",
		                               "\xef\xbf\xbd",
		                               "key",
		                               "0",
		                               "{",
		                               "]",
		                               ":",
		                               ","};
		std::string result;
		size_t count = pick (12);
		for (size_t i = 0; i < count; i++)
			result += pieces[pick (sizeof (pieces) / sizeof (pieces[0]))];
		return result;
	}

	double real ()
	{
		switch (pick (6))
		{
		case 0:
			return double (int64_t (random ())) / double (1 + pick (1000000));
		case 1:
		{
			uint64_t bits = random ();
			double d;
			std::memcpy (&d, &bits, 8);
			// Random bits may form an infinity or a NaN, for which JSON has no number, so 0.5
			// takes their place.
			return std::isfinite (d) ? d : 0.5;
		}
		case 2:
			return 0.1 * double (pick (100));
		case 3:
			return -0.0;
		case 4:
			// The largest finite double and the smallest one above zero.
			return pick (2) ? 1.7976931348623157e308 : 4.9406564584124654e-324;
		default:
			// Scales a whole number below 2^30 by a power of two from -100 to 99.
			return std::ldexp (double (pick (1u << 30)), int (pick (200)) - 100);
		}
	}

	int64_t integer ()
	{
		switch (pick (5))
		{
		case 0:
			return INT64_MIN;
		case 1:
			return INT64_MAX;
		case 2:
			return int64_t (random ());
		case 3:
			// Gives -300 to 299, on both sides of the limits of signed and unsigned bytes.
			return int64_t (pick (600)) - 300;
		default:
			// Gives -2^32 to 2^32 - 1, on both sides of the 32-bit limits.
			return int64_t (pick (1ull << 33)) - (1ll << 32);
		}
	}

	// Writes the opening line, up to seven children and the closing line with the same name.
	// Nested containers append to the same listing between their parent's lines, so the order is
	// that of the events.
	void container (std::string& listing, const std::string& name, bool object, int depth)
	{
		listing += std::string (object ? "{ " : "[ ") + hex (name.c_str ()) + "\n";
		size_t count = depth > 4 ? 0 : pick (8);
		for (size_t i = 0; i < count; i++)
		{
			// Array elements have no name. In an object only the first key may be empty, and the
			// others end in "#" and their index; as no piece contains "#", two keys cannot be
			// equal. The text "key" at index 2 gives "key#2".
			std::string key = object ? (i == 0 && pick (3) == 0 ? std::string () : text () + "#" + std::to_string (i))
			                         : std::string ();
			std::string k = hex (key.c_str ());
			// At depth 4 the draw leaves out the two container kinds, which ends the recursion:
			// with the root at depth 0 there are at most five levels.
			switch (pick (depth > 3 ? 6 : 8))
			{
			case 0:
				listing += "i " + k + " " + std::to_string (integer ()) + "\n";
				break;
			case 1:
				listing += "f " + k + " " + floatBits (real ()) + "\n";
				break;
			case 2:
				listing += "b " + k + (pick (2) ? " 1\n" : " 0\n");
				break;
			case 3:
			{
				std::string t = text ();
				listing += "s " + k + " " + hex (t.c_str ()) + "\n";
				break;
			}
			case 4:
				listing += "n " + k + "\n";
				break;
			case 5:
				listing += "s " + k + " " + hex (text ().c_str ()) + "\n";
				break;
			case 6:
				container (listing, key, true, depth + 1);
				break;
			default:
				container (listing, key, false, depth + 1);
				break;
			}
		}
		listing += std::string (object ? "} " : "] ") + hex (name.c_str ()) + "\n";
	}
};

} // namespace EventListing
