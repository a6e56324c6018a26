// The 26 named unit formatters print any value (NaN, infinities, the f32
// extremes, denormals) into an output of exactly the size given (0 to 4096,
// or none at all) and read any bytes a user or a device may type.
//
// Input: a formatter byte, two size bytes, a flags byte, four bytes of the
// value, eight bytes of the range, then the text to read.

#include "params/UnitFormatters.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kNames[] = {
	"onoff", "yesno",   "lowhigh", "fahrenheit",   "celsius",      "ch_name",    "freq",      "freq.0",        "eqq",
	"gain",  "gain.0",  "gain.1",  "gain.0.value", "gain.1.value", "gain.value", "gain.db",   "gain.db.value", "time",
	"ms",    "ms.fine", "ratio",   "pan",          "pan.100",      "bpm",        "bpm.value", "count"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	if (size < 16)
		return 0;
	const UnitFormatter* formatter =
		UnitFormatterRegistry::createFormatter (kNames[data[0] % (sizeof (kNames) / sizeof (kNames[0]))]);
	if (formatter == nullptr)
		__builtin_trap ();
	int32_t textSize = int32_t ((data[1] | (data[2] << 8)) % 4097);
	uint8_t flags = data[3];
	float value = 0.f;
	float range[2] = {};
	std::memcpy (&value, data + 4, sizeof (value));
	std::memcpy (range, data + 8, sizeof (range));

	// Printing: a buffer of exactly the size, so that a write past it is
	// caught, and the text must end inside it.
	std::vector<char> output (size_t (textSize) + (textSize == 0 ? 1 : 0), 'x');
	UnitFormatContext print;
	print.text = (flags & 1) ? nullptr : output.data ();
	print.size = (flags & 2) ? -textSize : textSize;
	print.value = value;
	print.range = (flags & 4) ? nullptr : range;
	formatter->toString (print);
	if (print.text && print.size > 0 && std::memchr (output.data (), 0, size_t (print.size)) == nullptr)
		__builtin_trap ();

	// Reading: the rest as a terminated text of its own length.
	std::vector<char> input (data + 16, data + size);
	input.push_back (0);
	UnitFormatContext read;
	read.text = (flags & 8) ? nullptr : input.data ();
	read.value = value;
	read.range = print.range;
	formatter->fromString (read);
	return 0;
}
