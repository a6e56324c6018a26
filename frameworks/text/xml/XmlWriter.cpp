#include "xml/XmlWriter.h"
#include "entities/CharacterEntities.h"
#include "text/streams/IMemoryStream.h"

#include <cstring>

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

/** Writes a block that is already in the document's encoding straight to
    the stream, one unit being width bytes; each "]]>" is split. */
tresult writeBlock (TextOutput& out, const uint8_t* bytes, uint32_t size, int32_t width, bool bigEndian)
{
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
    surrogate pairs into one character and splitting each "]]>". */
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
				if (!streamer->writeChar (first))
					return kResultFalse;
			}
			if (unit >= 0xD800 && unit <= 0xDBFF)
			{
				high = unit;
				continue;
			}
			if (unit == '>' && previous[0] == ']' && previous[1] == ']' && !out.put (kSplit))
				return kResultFalse;
			if (!streamer->writeChar (unit))
				return kResultFalse;
			previous[0] = previous[1];
			previous[1] = unit;
		}
		carry = count - at;
		if (carry)
			buffer[0] = buffer[at];
	}
	if (high && !streamer->writeChar (high))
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
		                     encoding == TextEncoding::kUTF16BE);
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
