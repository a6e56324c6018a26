// Media formatter names come from skins and device descriptions and their
// texts from the user: every "Media." formatter prints the value of the input
// (any double: NaN, infinities, huge, -0, and the same bytes as an integer)
// and scans the rest of the input as text of any bytes and length.
//
// Input: a byte choosing the formatter, eight bytes of the value, then the text.

#include "audioviews/media/MediaFormatters.h"

#include "core/values/String.h"
#include "core/values/Variant.h"
#include "storage/FormatterFactory.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	if (size < 9)
		return 0;
	const char* name = MediaFormat::kNames[data[0] % 36];
	double value = 0.;
	int64_t integer = 0;
	std::memcpy (&value, data + 1, sizeof (value));
	std::memcpy (&integer, data + 1, sizeof (integer));
	std::string text (reinterpret_cast<const char*> (data + 9), size - 9);

	AutoPtr<IFormatter> formatter (FormatterFactory::createFormatter (name));
	if (!formatter)
		__builtin_trap ();
	String printed;
	formatter->print (printed, Variant (value));
	formatter->print (printed, Variant (integer));

	// As UTF-8 when it is, else byte for byte as Latin-1.
	String input (TextEncoding::kUTF8, text.c_str ());
	if (input.isEmpty () && !text.empty ())
		input = String (TextEncoding::kLatin1, text.c_str ());
	Variant scanned;
	formatter->scan (scanned, input);
	formatter->scan (scanned, printed);

	if (data[0] & 0x80)
		formatDecibels (printed, value);
	int64_t note = 0;
	MediaFormat::scanNote (note, input);
	return 0;
}
