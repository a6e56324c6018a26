// Unit-formatter names and range texts come from devices: any name (runs of
// "/" and "~", bytes >= 0x80, thousands of characters) is looked up in the
// unit-formatter registry and through the formatter factory, and the result
// prints values (NaN, infinities, huge numbers) into buffers of every size and
// scans any text.
//
// Input: a control byte, four bytes of a float value, then the name, a 0 byte
// and the text to scan.

#include "core/values/String.h"
#include "core/values/Variant.h"
#include "storage/FormatterFactory.h"
#include "storage/UnitFormatter.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	if (size < 5)
		return 0;
	uint8_t control = data[0];
	float value = 0.f;
	std::memcpy (&value, data + 1, sizeof (value));
	std::string rest (reinterpret_cast<const char*> (data + 5), size - 5);
	size_t split = rest.find ('\0');
	std::string name = rest.substr (0, split);
	std::string text = split == std::string::npos ? std::string () : rest.substr (split + 1);

	if (UnitFormatter* unit = UnitFormatterRegistry::createFormatter (name.c_str ()))
	{
		// An output buffer of exactly the size given, so that a write past it is caught.
		int32_t bufferSize = control & 0x3F;
		std::vector<char> buffer (size_t (bufferSize) + (bufferSize == 0 ? 1 : 0), 'x');
		float range[2] = {value * 0.5f, value * 2.f};
		UnitFormatContext context;
		context.text = bufferSize ? buffer.data () : nullptr;
		context.size = bufferSize;
		context.value = value;
		context.range = (control & 0x40) ? range : nullptr;
		unit->toString (context);

		std::string scanned (text);
		UnitFormatContext scan;
		scan.text = scanned.data ();
		scan.range = context.range;
		unit->fromString (scan);
	}

	AutoPtr<IFormatter> formatter (FormatterFactory::createFormatter (name.c_str ()));
	if (formatter)
	{
		if (control & 0x80)
		{
			void* range = nullptr;
			if (formatter->queryInterface (IFormatterRange::kIID, &range) == kResultOk && range)
			{
				static_cast<IFormatterRange*> (range)->setRange (Variant (double (value)), Variant (double (-value)));
				static_cast<IFormatterRange*> (range)->release ();
			}
		}
		String printed;
		formatter->print (printed, Variant (double (value)));
		formatter->print (printed, Variant (double (value) * 1e300)); // beyond the f32 range
		formatter->print (printed, Variant (int64_t (value == value && value < 9e18f && value > -9e18f ? value : 0)));
		Variant result;
		formatter->scan (result, String (TextEncoding::kUTF8, text.c_str ()));
	}
	return 0;
}
