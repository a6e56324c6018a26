#include "app/StringArray.h"

StringArray::StringArray (int32_t count, const char* const* arguments)
{
	if (count < 1 || arguments == nullptr)
		return;
	texts.reset (new String[size_t (count)]);
	size = count;
	for (int32_t i = 0; i < count; i++)
		// Arguments are UTF-8 on Linux; a byte that is not becomes U+FFFD.
		if (arguments[i] && arguments[i][0])
			texts[size_t (i)].appendCString (TextEncoding::kUTF8, arguments[i], -1);
}

const String& StringArray::at (int32_t index) const
{
	static const String empty;
	if (index < 0 || index >= size)
		return empty;
	return texts[size_t (index)];
}
