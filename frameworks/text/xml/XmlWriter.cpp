#include "xml/XmlWriter.h"
#include "entities/CharacterEntities.h"
#include "text/streams/IMemoryStream.h"

#include <cstring>
#include <vector>

namespace Core {
namespace Text {

XmlWriter* XmlWriter::create ()
{
	auto* writer = new (std::nothrow) XmlWriter;
	if (writer && !writer->isValid ())
	{
		writer->release ();
		return nullptr;
	}
	return writer;
}

namespace XmlOutput {

tresult beginDocument (TextOutput& out, IStream* stream, uint32_t encoding)
{
	if (encoding == 0)
		encoding = TextEncoding::kUTF16LE;
	const char* name = CharacterEntities::xmlEncodingName (encoding);
	if (name == nullptr)
		return kInvalidArgument;
	if (tresult result = out.beginDocument (stream, encoding); result != kResultOk)
		return result;
	bool ok = out.put ("<?xml version=\"1.0\" encoding=\"") && out.put (name) && out.put ("\"?>") && out.putNewline ();
	return ok ? kResultOk : kResultFalse;
}

namespace {

const char* const kSplit = "]]><![CDATA[";
constexpr uchar kReplacement = 0xFFFD;

/** A unit that XML 1.0 cannot carry in character data, not even in a CDATA
    section: a control other than tab, line feed and carriage return, U+FFFE,
    U+FFFF, or a surrogate (one that reaches here stands alone). */
bool isUnwritable (uint32_t unit)
{
	if (unit < 0x20)
		return unit != '\t' && unit != '\n' && unit != '\r';
	return unit == 0xFFFE || unit == 0xFFFF || (unit >= 0xD800 && unit <= 0xDFFF);
}

/** The length of the UTF-8 sequence at the bytes and its character, or 0 when
    the bytes hold none that XML can carry (a stray or cut byte: length 1;
    a whole sequence of a surrogate, a character above U+10FFFF, an overlong
    form, U+FFFE or U+FFFF: its length, as *unwritable). */
uint32_t utf8Sequence (const uint8_t* bytes, uint32_t available, bool* unwritable)
{
	const uint8_t lead = bytes[0];
	*unwritable = false;
	if (lead < 0x80)
	{
		*unwritable = isUnwritable (lead);
		return 1;
	}
	uint32_t length = lead >= 0xF0 ? 4 : (lead >= 0xE0 ? 3 : (lead >= 0xC0 ? 2 : 0));
	if (length == 0 || lead > 0xF7 || length > available)
	{
		*unwritable = true;
		return 1;
	}
	uint32_t character = lead & (0x7Fu >> length);
	for (uint32_t i = 1; i < length; i++)
	{
		if ((bytes[i] & 0xC0) != 0x80)
		{
			*unwritable = true;
			return 1;
		}
		character = (character << 6) | (bytes[i] & 0x3Fu);
	}
	const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
	*unwritable = character < least[length] || character > 0x10FFFF || isUnwritable (character);
	return length;
}

/** A copy of the block with every character XML cannot carry replaced by
    U+FFFD in the block's own form; false (nothing copied) when every one is
    fine. UTF-8 blocks are checked as UTF-8, other one-byte encodings for
    controls only, two-byte blocks as UTF-16. */
bool replaceUnwritable (const uint8_t* bytes, uint32_t size, int32_t width, bool bigEndian, bool utf8,
                        std::vector<uint8_t>& out)
{
	auto unitAt = [&] (uint32_t at) -> uint32_t {
		return bigEndian ? (uint32_t (bytes[at]) << 8) | bytes[at + 1] : (uint32_t (bytes[at + 1]) << 8) | bytes[at];
	};
	auto putUnit = [&] (uint32_t unit) {
		uint8_t pair[2] = {uint8_t (bigEndian ? unit >> 8 : unit), uint8_t (bigEndian ? unit : unit >> 8)};
		out.insert (out.end (), pair, pair + 2);
	};
	const uint8_t replacement[] = {0xEF, 0xBF, 0xBD};
	bool changed = false;
	for (int pass = 0; pass < 2; pass++)
	{
		// The first pass only looks; the second copies when there is a change.
		if (pass == 1)
		{
			if (!changed)
				return false;
			out.reserve (size + 16);
		}
		for (uint32_t at = 0; at < size;)
		{
			uint32_t length = uint32_t (width);
			bool bad = false;
			if (width == 2)
			{
				if (at + 2 > size)
					break; // an odd last byte is no unit; it is left as it is
				const uint32_t unit = unitAt (at);
				if (unit >= 0xD800 && unit <= 0xDBFF && at + 4 <= size && unitAt (at + 2) >= 0xDC00 &&
				    unitAt (at + 2) <= 0xDFFF)
					length = 4;
				else
					bad = isUnwritable (unit);
			}
			else if (utf8)
				length = utf8Sequence (bytes + at, size - at, &bad);
			else
				bad = isUnwritable (bytes[at]);
			if (pass == 0)
				changed = changed || bad;
			else if (!bad)
				out.insert (out.end (), bytes + at, bytes + at + length);
			else if (width == 2)
				putUnit (kReplacement);
			else if (utf8)
				out.insert (out.end (), replacement, replacement + 3);
			else
				out.push_back ('?');
			at += length;
		}
	}
	if (size % uint32_t (width))
		out.insert (out.end (), bytes + size - size % uint32_t (width), bytes + size);
	return true;
}

/** Writes a block that is already in the document's encoding straight to
    the stream, one unit being width bytes; each "]]>" is split, and what XML
    cannot carry is replaced. */
tresult writeBlock (TextOutput& out, const uint8_t* bytes, uint32_t size, int32_t width, bool bigEndian, bool utf8)
{
	std::vector<uint8_t> cleaned;
	if (bytes && replaceUnwritable (bytes, size, width, bigEndian, utf8, cleaned))
	{
		bytes = cleaned.data ();
		size = uint32_t (cleaned.size ());
	}
	TextStreamer* streamer = out.getStreamer ();
	IStream* stream = streamer->getStream ();
	auto unitAt = [&] (uint32_t at) -> uint32_t {
		if (width == 1)
			return bytes[at];
		return bigEndian ? (uint32_t (bytes[at]) << 8) | bytes[at + 1] : (uint32_t (bytes[at + 1]) << 8) | bytes[at];
	};
	auto writeBytes = [&] (uint32_t from, uint32_t to) {
		for (uint32_t at = from; at < to;)
		{
			int32_t chunk = int32_t (to - at > 0x40000000u ? 0x40000000u : to - at);
			if (stream == nullptr || stream->write (bytes + at, chunk) != chunk)
				return false;
			at += uint32_t (chunk);
		}
		return true;
	};
	const uint32_t usable = size - size % uint32_t (width);
	uint32_t start = 0;
	streamer->flush ();
	for (uint32_t at = 0; at + 3 * uint32_t (width) <= usable; at += uint32_t (width))
	{
		if (unitAt (at) != ']' || unitAt (at + width) != ']' || unitAt (at + 2 * width) != '>')
			continue;
		const uint32_t splitAt = at + 2 * uint32_t (width);
		if (!writeBytes (start, splitAt) || !out.put (kSplit))
			return kResultFalse;
		streamer->flush ();
		start = splitAt;
	}
	return writeBytes (start, size) ? kResultOk : kResultFalse;
}

/** Copies UTF-16 units in machine order through the streamer, joining
    surrogate pairs into one character, splitting each "]]>" and writing
    U+FFFD for each unit that XML cannot carry. */
tresult writeUnits (TextOutput& out, IStream* source)
{
	TextStreamer* streamer = out.getStreamer ();
	source->seek (0, IStream::kSeekSet);
	uint8_t buffer[4096];
	int32_t carry = 0;
	uchar previous[2] = {0, 0};
	uchar high = 0;
	for (;;)
	{
		int32_t count = source->read (buffer + carry, int32_t (sizeof (buffer)) - carry);
		if (count <= 0)
			break;
		count += carry;
		int32_t at = 0;
		for (; at + 2 <= count; at += 2)
		{
			uchar unit;
			std::memcpy (&unit, buffer + at, 2);
			if (high)
			{
				uchar first = high;
				high = 0;
				if (unit >= 0xDC00 && unit <= 0xDFFF)
				{
					if (!streamer->writeCodePoint (0x10000 + ((uint32_t (first) - 0xD800) << 10) + (unit - 0xDC00u)))
						return kResultFalse;
					previous[0] = previous[1] = 0;
					continue;
				}
				// A high half that stands alone.
				if (!streamer->writeChar (kReplacement))
					return kResultFalse;
			}
			if (unit >= 0xD800 && unit <= 0xDBFF)
			{
				high = unit;
				continue;
			}
			if (unit == '>' && previous[0] == ']' && previous[1] == ']' && !out.put (kSplit))
				return kResultFalse;
			if (isUnwritable (unit))
				unit = kReplacement;
			if (!streamer->writeChar (unit))
				return kResultFalse;
			previous[0] = previous[1];
			previous[1] = unit;
		}
		carry = count - at;
		if (carry)
			buffer[0] = buffer[at];
	}
	if (high && !streamer->writeChar (kReplacement))
		return kResultFalse;
	return kResultOk;
}

} // namespace

tresult writeCData (TextOutput& out, IStream* source, uint32_t encoding)
{
	if (!out.isOpen ())
		return kUnexpected;
	if (!out.put ("<![CDATA["))
		return kResultFalse;
	tresult result = kResultOk;
	if (encoding != 0)
	{
		const uint32_t documentEncoding = out.getStreamer ()->getEncoding ();
		if (encoding != documentEncoding)
			return kInvalidArgument;
		IMemoryStream* memory = nullptr;
		if (source == nullptr ||
		    source->queryInterface (IMemoryStream::kIID, reinterpret_cast<void**> (&memory)) != kResultOk ||
		    memory == nullptr)
			return kNotImplemented;
		const bool wide = encoding == TextEncoding::kUTF16LE || encoding == TextEncoding::kUTF16BE;
		auto* bytes = static_cast<const uint8_t*> (memory->getMemoryAddress ());
		result = writeBlock (out, bytes, bytes ? memory->getBytesWritten () : 0, wide ? 2 : 1,
		                     encoding == TextEncoding::kUTF16BE, encoding == TextEncoding::kUTF8);
		memory->release ();
	}
	else if (source)
		result = writeUnits (out, source);
	if (result != kResultOk)
		return result;
	return out.put ("]]>") && out.putNewline () ? kResultOk : kResultFalse;
}

} // namespace XmlOutput
} // namespace Text
} // namespace Core
