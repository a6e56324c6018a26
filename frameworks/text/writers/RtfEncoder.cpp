/*
 * Builds the RTF form of a text unit by unit; encodeASCII can narrow that result because no unit
 * above 127 is left in it.
 */
#include "writers/RtfEncoder.h"
#include "textstreams/StringUnits.h"
#include "textstreams/UnitBuffer.h"

#include <cstdio>

namespace Core {
namespace Text {

String RtfEncoder::encodeText (const String& text)
{
	String result;
	UnitBuffer out (result);
	for (uchar unit : StringUnits (text))
	{
		if (unit > 127)
		{
			char control[16];
			std::snprintf (control, sizeof (control), "\\u%u?", unsigned (unit));
			out.put (control);
		}
		else
		{
			if (unit == '\\' || unit == '{' || unit == '}')
				out.put ('\\');
			out.put (unit);
		}
	}
	out.flush ();
	return result;
}

MutableCString RtfEncoder::encodeASCII (const String& text)
{
	return MutableCString (encodeText (text), TextEncoding::kASCII);
}

} // namespace Text
} // namespace Core
