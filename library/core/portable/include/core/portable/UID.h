#pragma once
// 16-byte identifier of interfaces, classes and instances, in GUID layout.

#include <cstdint>
#include <cstring>

class String;
class MutableCString;

struct UID
{
	uint32_t data1 = 0;
	uint16_t data2 = 0;
	uint16_t data3 = 0;
	uint8_t data4[8] = {};

	enum Format
	{
		kBraced = 0, ///< {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}, 38 characters
		kPlain = 1   ///< 32 hexadecimal digits
	};

	constexpr UID () = default;
	constexpr UID (uint32_t d1, uint16_t d2, uint16_t d3, uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint8_t e,
	               uint8_t f, uint8_t g, uint8_t h)
	: data1 (d1),
	  data2 (d2),
	  data3 (d3),
	  data4 {a, b, c, d, e, f, g, h}
	{}

	bool operator== (const UID& other) const { return std::memcmp (this, &other, sizeof (UID)) == 0; }
	bool operator!= (const UID& other) const { return !(*this == other); }
	bool isNull () const
	{
		static const UID kNull;
		return *this == kNull;
	}

	/** Writes the id as upper-case hex text; format kPlain gives the plain form,
	    any other value the braced one. Text longer than bufferSize - 1 is cut. */
	void toText (char* buffer, int32_t bufferSize, int32_t format = kBraced) const;

	/** Reads the id from text in the given form. Reads like sscanf: hex digits
	    of either case, each group at most its width, leading blanks skipped.
	    Unless all eleven groups were read the id stays unchanged and false is
	    answered. A missing closing brace is not detected. */
	bool fromText (const char* text, int32_t format = kBraced);

	/** Big-endian (network order) 16 bytes. */
	void toBytes (uint8_t bytes[16]) const;
	/** False for 16 zero bytes (the id stays unchanged). */
	bool fromBytes (const uint8_t bytes[16]);

	/** The scanf/printf pattern of a form. */
	static const char* formatText (int32_t format);

	// With the string handles (defined in the values layer, core/values/UIDString.h).

	/** A new random (version 4) id into this one; false when no random bytes could be had. */
	bool generate ();
	/** The text form (kPlain or braced) into out. */
	void toString (String& out, int32_t format = kBraced) const;
	void toCString (MutableCString& out, int32_t format = kBraced) const;
	/** Parses the text (its first 127 characters as ASCII); false and the id
	    unchanged unless all eleven groups were read. */
	bool fromString (const String& text, int32_t format = kBraced);
	/** As fromText; false for null or empty text. */
	bool fromCString (const char* text, int32_t format = kBraced);
	/** The hash of the 16 bytes with seed 0. */
	uint32_t hash () const;
};

static_assert (sizeof (UID) == 16, "UID must be 16 bytes");

using UIDRef = const UID&;

/** The id of the base interface that every interface table begins with. */
inline constexpr UID kIUnknownUID (0x00000000, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
