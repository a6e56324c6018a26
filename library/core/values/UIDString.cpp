#include "core/values/UIDString.h"
#include "core/portable/RandomBytes.h"
#include "core/values/CString.h"
#include "core/values/Hash.h"
#include "core/values/String.h"

void toString (UIDRef uid, String& out, int32_t format)
{
	char buffer[128];
	uid.toText (buffer, sizeof (buffer), format);
	out.empty ();
	out.appendASCII (buffer);
}

void toCString (UIDRef uid, MutableCString& out, int32_t format)
{
	char buffer[128];
	uid.toText (buffer, sizeof (buffer), format);
	out = buffer;
}

bool fromString (UID& uid, const String& text, int32_t format)
{
	char buffer[128];
	if (!text.toASCII (buffer, sizeof (buffer)))
		return false;
	return uid.fromText (buffer, format);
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
	return fromString (uid, text, UID::kBraced) && !uid.isNull ();
}

bool generateUID (UID& uid)
{
	uint8_t bytes[16];
	if (!Core::Platform::getRandomBytes (bytes, sizeof (bytes)))
		return false;
	bytes[6] = uint8_t ((bytes[6] & 0x0F) | 0x40); // version 4
	bytes[8] = uint8_t ((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
	return uid.fromBytes (bytes);
}

uint32_t hashUID (UIDRef uid)
{
	return Hash (&uid, sizeof (UID), 0);
}
