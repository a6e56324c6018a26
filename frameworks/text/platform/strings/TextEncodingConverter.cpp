#include "platform/strings/TextEncodingConverter.h"

#include <cerrno>
#include <iconv.h>
#include <mutex>

namespace Core {
namespace Text {

namespace {

constexpr uchar kReplacement = 0xFFFD;

// Code pages read from iconv --------------------------------------------------

/** One code page's mapping, read from iconv once: every valid byte and byte
    pair to its character and every such character back to the bytes that
    iconv writes for it. */
class CodePage
{
public:
	static constexpr uint16_t kInvalid = 0xFFFF;
	static constexpr uint16_t kLead = 0xFFFE;

	explicit CodePage (const char* name)
	: pairs (65536, kInvalid),
	  reverse (65536, 0)
	{
		for (uint16_t& unit : single)
			unit = kInvalid;
		load (name);
	}

	uint16_t singleByte (uint8_t byte) const { return single[byte]; }

	/** Maps a byte to another character both ways, where iconv's table is
	    not the character set's own; the character iconv gave it has no
	    byte afterwards. */
	void correct (uint8_t byte, uint16_t unit)
	{
		if (single[byte] != kInvalid && single[byte] != kLead && reverse[single[byte]] == byte)
			reverse[single[byte]] = 0;
		single[byte] = unit;
		reverse[unit] = byte;
	}

	uint16_t doubleByte (uint8_t lead, uint8_t trail) const { return pairs[size_t ((lead << 8) | trail)]; }

	/** The bytes of a character (a byte pair in the high and low byte when
	    above 0xFF), or -1 when the code page lacks it. */
	int32_t bytesOf (uint16_t unit) const
	{
		if (unit == 0)
			return 0;
		return reverse[unit] == 0 ? -1 : reverse[unit];
	}

private:
	uint16_t single[256];
	std::vector<uint16_t> pairs;   ///< by lead byte << 8 | trail byte
	std::vector<uint16_t> reverse; ///< by character: its bytes, 0 when there are none

	/** Decodes one run of bytes; the unit, kInvalid, or kLead when the run is incomplete. */
	static uint16_t decodeRun (iconv_t cd, const uint8_t* bytes, size_t length)
	{
		iconv (cd, nullptr, nullptr, nullptr, nullptr);
		char* in = reinterpret_cast<char*> (const_cast<uint8_t*> (bytes));
		size_t inLeft = length;
		char output[8];
		char* out = output;
		size_t outLeft = sizeof (output);
		size_t result = iconv (cd, &in, &inLeft, &out, &outLeft);
		if (result == size_t (-1))
			return errno == EINVAL ? kLead : kInvalid;
		// Only runs that give exactly one BMP character count.
		if (sizeof (output) - outLeft != 2)
			return kInvalid;
		uint16_t unit = uint16_t (uint8_t (output[0]) | (uint8_t (output[1]) << 8));
		if (unit >= 0xD800 && unit <= 0xDFFF)
			return kInvalid;
		return unit;
	}

	void load (const char* name)
	{
		iconv_t decoder = iconv_open ("UTF-16LE", name);
		iconv_t encoder = iconv_open (name, "UTF-16LE");
		if (decoder == iconv_t (-1) || encoder == iconv_t (-1))
		{
			if (decoder != iconv_t (-1))
				iconv_close (decoder);
			if (encoder != iconv_t (-1))
				iconv_close (encoder);
			// Without the code page, keep at least ASCII.
			for (int i = 0; i < 128; i++)
				single[i] = uint16_t (i);
			for (int i = 1; i < 128; i++)
				reverse[uint16_t (i)] = uint16_t (i);
			return;
		}

		std::vector<uint16_t> units;
		for (int byte = 0; byte < 256; byte++)
		{
			uint8_t b = uint8_t (byte);
			single[byte] = decodeRun (decoder, &b, 1);
			if (single[byte] == kLead)
			{
				for (int trail = 0; trail < 256; trail++)
				{
					uint8_t run[2] = {b, uint8_t (trail)};
					uint16_t unit = decodeRun (decoder, run, 2);
					if (unit != kInvalid && unit != kLead)
					{
						pairs[uint16_t ((byte << 8) | trail)] = unit;
						units.push_back (unit);
					}
				}
			}
			else if (single[byte] != kInvalid)
				units.push_back (single[byte]);
		}

		// Back the other way as iconv writes it: where several byte runs give
		// the same character, iconv picks one.
		for (uint16_t unit : units)
		{
			if (unit == 0 || reverse[unit] != 0)
				continue;
			iconv (encoder, nullptr, nullptr, nullptr, nullptr);
			uint8_t input[2] = {uint8_t (unit), uint8_t (unit >> 8)};
			char* in = reinterpret_cast<char*> (input);
			size_t inLeft = 2;
			uint8_t output[8];
			char* out = reinterpret_cast<char*> (output);
			size_t outLeft = sizeof (output);
			if (iconv (encoder, &in, &inLeft, &out, &outLeft) == size_t (-1))
				continue;
			size_t written = sizeof (output) - outLeft;
			if (written == 1)
				reverse[unit] = output[0];
			else if (written == 2)
				reverse[unit] = uint16_t ((output[0] << 8) | output[1]);
		}
		iconv_close (decoder);
		iconv_close (encoder);
	}
};

enum CodePageId
{
	kWindows1252,
	kDOS437,
	kMacRoman,
	kWindows932,
	kCodePageCount
};

const CodePage& getCodePage (CodePageId id)
{
	static const char* const names[kCodePageCount] = {"CP1252", "CP437", "MACINTOSH", "CP932"};
	static std::once_flag once[kCodePageCount];
	static CodePage* pages[kCodePageCount] = {};
	std::call_once (once[id], [id] {
		pages[id] = new CodePage (names[id]);
		if (id == kMacRoman)
		{
			// glibc's MACINTOSH differs from Mac OS Roman in two bytes: 0xC6
			// is the increment sign (not the Greek capital delta) and 0xF0
			// the Apple logo at U+F8FF (not U+E01E).
			pages[id]->correct (0xC6, 0x2206);
			pages[id]->correct (0xF0, 0xF8FF);
		}
	});
	return *pages[id];
}

enum class Kind
{
	kASCII,
	kLatin1,
	kUTF8,
	kUTF16LE,
	kUTF16BE,
	kSingleByte,
	kShiftJIS
};

Kind kindOf (uint32_t encoding, CodePageId& page)
{
	switch (encoding)
	{
	case TextEncoding::kASCII:
		return Kind::kASCII;
	case TextEncoding::kLatin1:
		return Kind::kLatin1;
	case TextEncoding::kUTF8:
		return Kind::kUTF8;
	case TextEncoding::kUTF16LE:
		return Kind::kUTF16LE;
	case TextEncoding::kUTF16BE:
		return Kind::kUTF16BE;
	case TextEncoding::kANSI:
		page = kWindows1252;
		return Kind::kSingleByte;
	case TextEncoding::kDOS437:
		page = kDOS437;
		return Kind::kSingleByte;
	case TextEncoding::kShiftJIS:
		page = kWindows932;
		return Kind::kShiftJIS;
	default:
		page = kMacRoman;
		return Kind::kSingleByte;
	}
}

// UTF-8 ---------------------------------------------------------------------

/** Decodes one UTF-8 character at bytes[i]; the code point, or -1 with
    consumed set to the length of the longest valid beginning (at least 1). */
int32_t decodeUTF8 (const uint8_t* bytes, int32_t length, int32_t i, int32_t& consumed)
{
	uint8_t lead = bytes[i];
	consumed = 1;
	if (lead < 0x80)
		return lead;
	int32_t needed;
	uint8_t low = 0x80, high = 0xBF;
	int32_t value;
	if (lead >= 0xC2 && lead <= 0xDF)
		needed = 1, value = lead & 0x1F;
	else if (lead >= 0xE0 && lead <= 0xEF)
	{
		needed = 2, value = lead & 0x0F;
		if (lead == 0xE0)
			low = 0xA0;
		else if (lead == 0xED)
			high = 0x9F; // no encoded surrogates
	}
	else if (lead >= 0xF0 && lead <= 0xF4)
	{
		needed = 3, value = lead & 0x07;
		if (lead == 0xF0)
			low = 0x90;
		else if (lead == 0xF4)
			high = 0x8F;
	}
	else
		return -1;
	for (int32_t k = 1; k <= needed; k++)
	{
		if (i + k >= length)
			return -1;
		uint8_t b = bytes[i + k];
		if (k == 1 ? (b < low || b > high) : (b < 0x80 || b > 0xBF))
			return -1;
		value = (value << 6) | (b & 0x3F);
		consumed = k + 1;
	}
	return value;
}

void appendCodePoint (std::vector<uchar>& out, int32_t c)
{
	if (c >= 0x10000)
	{
		out.push_back (uchar (0xD800 + ((c - 0x10000) >> 10)));
		out.push_back (uchar (0xDC00 + ((c - 0x10000) & 0x3FF)));
	}
	else
		out.push_back (uchar (c));
}

} // namespace

namespace TextEncodingConverter {

bool isByteEncoding (uint32_t encoding)
{
	switch (encoding)
	{
	case TextEncoding::kASCII:
	case TextEncoding::kLatin1:
	case TextEncoding::kANSI:
	case TextEncoding::kDOS437:
	case TextEncoding::kMacRoman:
	case TextEncoding::kShiftJIS:
	case TextEncoding::kUTF8:
	case TextEncoding::kSystem:
		return true;
	default:
		return false;
	}
}

bool decode (uint32_t encoding, const uint8_t* bytes, int32_t length, bool strict, std::vector<uchar>& out)
{
	if (bytes == nullptr || length <= 0)
		return true;
	size_t mark = out.size ();
	auto fail = [&] {
		out.resize (mark);
		return false;
	};

	CodePageId pageId = kMacRoman;
	Kind kind = kindOf (encoding, pageId);
	switch (kind)
	{
	case Kind::kASCII:
		for (int32_t i = 0; i < length; i++)
		{
			if (bytes[i] >= 0x80)
			{
				if (strict)
					return fail ();
				out.push_back (kReplacement);
			}
			else
				out.push_back (bytes[i]);
		}
		return true;

	case Kind::kLatin1:
		out.insert (out.end (), bytes, bytes + length);
		return true;

	case Kind::kUTF8:
		for (int32_t i = 0; i < length;)
		{
			int32_t consumed = 1;
			int32_t c = decodeUTF8 (bytes, length, i, consumed);
			if (c < 0)
			{
				if (strict)
					return fail ();
				out.push_back (kReplacement);
			}
			else
				appendCodePoint (out, c);
			i += consumed;
		}
		return true;

	case Kind::kUTF16LE:
	case Kind::kUTF16BE:
		if (length % 2 != 0 && strict)
			return fail ();
		for (int32_t i = 0; i + 1 < length; i += 2)
			out.push_back (kind == Kind::kUTF16LE ? uchar (bytes[i] | (bytes[i + 1] << 8))
			                                      : uchar ((bytes[i] << 8) | bytes[i + 1]));
		if (length % 2 != 0)
			out.push_back (kReplacement);
		return true;

	case Kind::kSingleByte:
	case Kind::kShiftJIS:
	{
		const CodePage& page = getCodePage (pageId);
		for (int32_t i = 0; i < length;)
		{
			uint16_t unit = page.singleByte (bytes[i]);
			int32_t consumed = 1;
			if (unit == CodePage::kLead)
			{
				unit = i + 1 < length ? page.doubleByte (bytes[i], bytes[i + 1]) : CodePage::kInvalid;
				if (unit != CodePage::kInvalid)
					consumed = 2;
			}
			if (unit == CodePage::kInvalid || unit == CodePage::kLead)
			{
				if (strict)
					return fail ();
				unit = kReplacement;
			}
			out.push_back (unit);
			i += consumed;
		}
		return true;
	}
	}
	return true;
}

int32_t encode (uint32_t encoding, const uchar* units, int32_t count, uint8_t* buffer, int32_t capacity, bool lossy,
                int32_t* consumed)
{
	if (consumed)
		*consumed = 0;
	if (units == nullptr || buffer == nullptr)
		return 0;
	CodePageId pageId = kMacRoman;
	Kind kind = kindOf (encoding, pageId);
	const CodePage* page = (kind == Kind::kSingleByte || kind == Kind::kShiftJIS) ? &getCodePage (pageId) : nullptr;

	int32_t written = 0;
	for (int32_t i = 0; i < count;)
	{
		// One character: a code point, or -1 for a lone surrogate.
		int32_t c = units[i];
		int32_t width = 1;
		if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
		{
			c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
			width = 2;
		}
		else if (c >= 0xD800 && c <= 0xDFFF)
			c = -1;

		uint8_t bytes[4];
		int32_t n = 0;
		switch (kind)
		{
		case Kind::kASCII:
			if (c >= 0 && c < 0x80)
				bytes[n++] = uint8_t (c);
			break;
		case Kind::kLatin1:
			if (c >= 0 && c < 0x100)
				bytes[n++] = uint8_t (c);
			break;
		case Kind::kUTF8:
			if (c < 0)
				break;
			if (c < 0x80)
				bytes[n++] = uint8_t (c);
			else if (c < 0x800)
			{
				bytes[n++] = uint8_t (0xC0 | (c >> 6));
				bytes[n++] = uint8_t (0x80 | (c & 0x3F));
			}
			else if (c < 0x10000)
			{
				bytes[n++] = uint8_t (0xE0 | (c >> 12));
				bytes[n++] = uint8_t (0x80 | ((c >> 6) & 0x3F));
				bytes[n++] = uint8_t (0x80 | (c & 0x3F));
			}
			else
			{
				bytes[n++] = uint8_t (0xF0 | (c >> 18));
				bytes[n++] = uint8_t (0x80 | ((c >> 12) & 0x3F));
				bytes[n++] = uint8_t (0x80 | ((c >> 6) & 0x3F));
				bytes[n++] = uint8_t (0x80 | (c & 0x3F));
			}
			break;
		case Kind::kUTF16LE:
		case Kind::kUTF16BE:
			// UTF-16 keeps every unit as it is, lone surrogates included.
			for (int32_t k = 0; k < width; k++)
			{
				uchar u = units[i + k];
				bytes[n++] = uint8_t (kind == Kind::kUTF16LE ? u : u >> 8);
				bytes[n++] = uint8_t (kind == Kind::kUTF16LE ? u >> 8 : u);
			}
			break;
		case Kind::kSingleByte:
		case Kind::kShiftJIS:
			if (c >= 0 && c < 0x10000)
			{
				int32_t code = page->bytesOf (uint16_t (c));
				if (code > 0xFF)
				{
					bytes[n++] = uint8_t (code >> 8);
					bytes[n++] = uint8_t (code);
				}
				else if (code >= 0)
					bytes[n++] = uint8_t (code);
			}
			break;
		}
		if (n == 0)
		{
			if (!lossy)
				return -1;
			bytes[n++] = '?';
		}
		if (written + n > capacity)
			break;
		for (int32_t k = 0; k < n; k++)
			buffer[written++] = bytes[k];
		i += width;
		if (consumed)
			*consumed = i;
	}
	return written;
}

} // namespace TextEncodingConverter

} // namespace Text
} // namespace Core
