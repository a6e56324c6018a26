#include "text/streams/BaseNCoding.h"

const BaseNCoding BaseNCoding::kBase16 {4, 1, 2, "=0123456789ABCDEF", true};
const BaseNCoding BaseNCoding::kBase32 {5, 5, 8, "=ABCDEFGHIJKLMNOPQRSTUVWXYZ234567", true};
const BaseNCoding BaseNCoding::kBase64 {6, 3, 4, "=ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/", false};

uint32_t BaseNCoding::valueOf (char c) const
{
	if(ignoresCase && c >= 'a' && c <= 'z')
		c = char (c - 'a' + 'A');
	uint32_t count = 1u << bitsPerSymbol;
	for(uint32_t value = 0; value < count; value++)
		if(alphabet[value + 1] == c)
			return value;
	return 0;
}
