/*
 * Converts UIDs to and from text, makes random ones and hashes them. Text passes through a
 * 128-byte ASCII buffer on the stack, and both parsing methods meet in fromCString, which refuses
 * null and empty text before fromText sees it. The free functions forward to the members;
 * toBracedString and isValidUIDString fix the format to braced.
 */
#include "core/values/UIDString.h"
#include "core/portable/RandomBytes.h"
#include "core/values/CString.h"
#include "core/values/Hash.h"
#include "core/values/String.h"

void UID::toString (String& out, int32_t format) const
{
	char buffer[128];
	toText (buffer, sizeof (buffer), format);
	out.empty ();
	out.appendASCII (buffer);
}

void UID::toCString (MutableCString& out, int32_t format) const
{
	char buffer[128];
	toText (buffer, sizeof (buffer), format);
	out = buffer;
}

bool UID::fromString (const String& text, int32_t format)
{
	char buffer[128];
	if (!text.toASCII (buffer, sizeof (buffer)))
		return false;
	return fromCString (buffer, format);
}

bool UID::fromCString (const char* text, int32_t format)
{
	if (text == nullptr || text[0] == 0)
		return false;
	return fromText (text, format);
}

bool UID::generate ()
{
	uint8_t bytes[16];
	if (!Core::Platform::getRandomBytes (bytes, sizeof (bytes)))
		return false;
	// The low four bits stay random: 0xAB becomes 0x4B. In byte 8 below, the top two bits become
	// 10, so 0xFF turns into 0xBF.
	bytes[6] = uint8_t ((bytes[6] & 0x0F) | 0x40); // version 4
	bytes[8] = uint8_t ((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
	return fromBytes (bytes);
}

uint32_t UID::hash () const
{
	return Hash (this, sizeof (UID), 0);
}

void toString (UIDRef uid, String& out, int32_t format)
{
	uid.toString (out, format);
}

void toCString (UIDRef uid, MutableCString& out, int32_t format)
{
	uid.toCString (out, format);
}

bool fromString (UID& uid, const String& text, int32_t format)
{
	return uid.fromString (text, format);
}

String toBracedString (UIDRef uid)
{
	String result;
	toString (uid, result, UID::kBraced);
	return result;
}

String newUIDString ()
{
	UID uid;
	generateUID (uid);
	return toBracedString (uid);
}

bool isValidUIDString (const String& text)
{
	UID uid;
	// Well-formed text is not enough: a text that parses to the null UID is refused too.
	return fromString (uid, text, UID::kBraced) && !uid.isNull ();
}

bool generateUID (UID& uid)
{
	return uid.generate ();
}

uint32_t hashUID (UIDRef uid)
{
	return uid.hash ();
}
