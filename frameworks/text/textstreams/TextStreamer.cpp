/*
 * Reads and writes text over a byte stream, with UTF-16 units outside and 32-bit code points
 * inside. The first readChar settles the encoding from the byte order mark and from then on keeps
 * one unit of lookahead, which readLine needs to tell CR from CRLF. Writing collects code points
 * in writeBuffer and sends them through an encoding stream when it is full. Both directions share
 * encoding and lineFormat, so what reading finds also governs writing that starts later. Buffered
 * text reaches the stream only after flush or destruction.
 */
#include "textstreams/TextStreamer.h"
#include "textstreams/CharsetDecoder.h"
#include "textstreams/CharsetEncoder.h"
#include "textstreams/StringUnits.h"
#include "streams/ReadTransformStream.h"
#include "text/streams/DataTransformers.h"
#include "core/values/String.h"

#include <cstring>

namespace Core {
namespace Text {

TextStreamer::TextStreamer (IStream* stream, uint32_t encoding, int32_t lineFormat, int32_t options)
: encoding (encoding),
  lineFormat (lineFormat),
  writeMark ((options & TextStreamerOptions::kNoByteOrderMark) == 0),
  stream (stream)
{
	if (stream)
		stream->retain ();
}

TextStreamer::~TextStreamer ()
{
	// Has to come before the releases, since sending the buffered code points still needs
	// writeTransform and the stream.
	flush ();
	if (writeTransform)
		writeTransform->release ();
	if (readTransform)
		readTransform->release ();
	if (stream)
		stream->release ();
}

tresult TextStreamer::queryInterface (UIDRef iid, void** object)
{
	QUERY_INTERFACE (ITextStreamer)
	return RefCounted::queryInterface (iid, object);
}

int32_t TextStreamer::getByteOrderMark (uint32_t encoding, uint8_t mark[3])
{
	switch (encoding)
	{
	case TextEncoding::kUTF8:
		mark[0] = 0xEF, mark[1] = 0xBB, mark[2] = 0xBF;
		return 3;
	case TextEncoding::kUTF16LE:
		mark[0] = 0xFF, mark[1] = 0xFE;
		return 2;
	case TextEncoding::kUTF16BE:
		mark[0] = 0xFE, mark[1] = 0xFF;
		return 2;
	default:
		return 0;
	}
}

// Reading --------------------------------------------------------------------

bool TextStreamer::startReading ()
{
	// Set before anything can fail, so a start is not tried twice; after a failure endOfStream
	// turns later reads away.
	readStarted = true;
	if (stream == nullptr)
	{
		endOfStream = true;
		return false;
	}
	uint8_t head[3];
	int32_t count = 0;
	// A read may bring fewer bytes than asked for, so this goes on until three are there or the
	// stream gives no more.
	while (count < 3)
	{
		int32_t n = stream->read (head + count, 3 - count);
		if (n <= 0)
			break;
		count += n;
	}
	int32_t used = 0;
	// A mark wins over the encoding given to the constructor. Without a mark that encoding stands,
	// and 0 becomes Latin-1.
	if (count >= 2 && head[0] == 0xFF && head[1] == 0xFE)
		encoding = TextEncoding::kUTF16LE, used = 2;
	else if (count >= 2 && head[0] == 0xFE && head[1] == 0xFF)
		encoding = TextEncoding::kUTF16BE, used = 2;
	else if (count == 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF)
		encoding = TextEncoding::kUTF8, used = 3;
	else if (encoding == 0)
		encoding = TextEncoding::kLatin1;

	CharsetDecoder* decoder = createDecoder (encoding);
	if (decoder)
	{
		readTransform = new (std::nothrow) ReadTransformStream (stream, decoder);
		decoder->release ();
		if (readTransform && !readTransform->setup ())
		{
			readTransform->release ();
			readTransform = nullptr;
		}
	}
	if (readTransform == nullptr)
	{
		endOfStream = true;
		return false;
	}
	// Bytes that are not part of the mark are text and must be decoded first: all three of "Hi!",
	// or the third byte after FF FE.
	if (count > used)
		readTransform->pushBack (head + used, count - used);
	// Fills lookahead for the first time; a text with no characters sets endOfStream here, so the
	// start answers false.
	advance ();
	return !endOfStream;
}

bool TextStreamer::nextCodePoint (uint32_t& codePoint)
{
	if (readPosition == readCount)
	{
		readPosition = readCount = 0;
		int32_t n = readTransform ? readTransform->read (readBuffer, int32_t (sizeof (readBuffer))) : 0;
		if (n < 4)
			return false;
		readCount = n / 4;
	}
	codePoint = readBuffer[readPosition++];
	return true;
}

void TextStreamer::advance ()
{
	// The second half of a pair goes out before anything new is read. Zero can stand for none,
	// because a low surrogate is at least 0xDC00.
	if (pendingLow)
	{
		lookahead = pendingLow;
		pendingLow = 0;
		return;
	}
	uint32_t codePoint = 0;
	if (!nextCodePoint (codePoint))
	{
		endOfStream = true;
		return;
	}
	if (codePoint <= 0xFFFF)
		lookahead = uchar (codePoint);
	else if (codePoint <= 0x10FFFF)
	{
		// Beyond the basic plane a character is handed on as its surrogate pair.
		codePoint -= 0x10000;
		// U+10437 leaves 0x437, which gives D801 now and DC37 on the next call.
		lookahead = uchar (0xD800 + (codePoint >> 10));
		pendingLow = uchar (0xDC00 + (codePoint & 0x3FF));
	}
	else
		lookahead = 0xFFFD; // a UTF-8 form beyond Unicode: no UTF-16 for it
}

bool TextStreamer::readChar (uchar& character)
{
	// advance sets this only when it finds no further unit, so the last character has been handed
	// out by then.
	if (endOfStream)
		return false;
	if (!readStarted && !startReading ())
		return false;
	character = lookahead;
	advance ();
	return true;
}

bool TextStreamer::readLine (String& line)
{
	line.empty ();
	uchar c = 0;
	// False means that no character was left; an empty line gives true and an empty string.
	if (!readChar (c))
		return false;
	uchar buffer[kLineBufferSize];
	int32_t fill = 0;
	for (;;)
	{
		if (c == '\n')
		{
			// The ending of the latest line replaces the format given to the constructor.
			lineFormat = TextLineFormat::kLF;
			break;
		}
		if (c == '\r')
		{
			// endOfStream is tested first because lookahead keeps its old unit at the end of the
			// text.
			if (!endOfStream && lookahead == '\n')
			{
				advance ();
				lineFormat = TextLineFormat::kCRLF;
			}
			else
				lineFormat = TextLineFormat::kCR;
			break;
		}
		buffer[fill++] = c;
		if (fill == kLineBufferSize)
		{
			line.appendChars (buffer, fill);
			fill = 0;
		}
		// A last line without an ending is still delivered and leaves lineFormat as it was.
		if (!readChar (c))
			break;
	}
	if (fill > 0)
		line.appendChars (buffer, fill);
	return true;
}

// Writing --------------------------------------------------------------------

bool TextStreamer::startWriting ()
{
	// Set first, so a failed start is not repeated; writeTransform then stays null and
	// writeBufferOut answers false.
	writeStarted = true;
	if (stream == nullptr)
		return false;
	CharsetEncoder* encoder = createEncoder (encoding);
	if (encoder == nullptr)
		return false;
	writeTransform = CreateTransformStream (stream, encoder, true);
	encoder->release ();
	if (writeTransform == nullptr)
		return false;
	// The mark is already encoded, so it goes straight to the stream, ahead of the first buffer
	// sent through the encoder.
	if (writeMark)
		writeByteOrderMark ();
	return true;
}

void TextStreamer::writeByteOrderMark ()
{
	uint8_t mark[3];
	if (int32_t length = getByteOrderMark (encoding, mark); length > 0 && stream)
		stream->write (mark, length);
}

bool TextStreamer::writeBufferOut ()
{
	const int32_t bytes = writeCount * 4;
	// Emptied before the write so that there is room again even if it fails; those code points are
	// then lost.
	writeCount = 0;
	if (writeTransform == nullptr)
		return false;
	return writeTransform->write (writeBuffer, bytes) == bytes;
}

bool TextStreamer::putCodePoint (uint32_t codePoint)
{
	if (!writeStarted)
		startWriting ();
	writeBuffer[writeCount++] = codePoint;
	if (writeCount == kWriteBufferSize)
		return writeBufferOut ();
	return true;
}

bool TextStreamer::writeChar (uchar character)
{
	// The unit becomes a code point of its own; joining surrogate pairs is left to writeString.
	return putCodePoint (character);
}

bool TextStreamer::writeString (const String& text, bool newline)
{
	StringUnits chars (text);
	const uchar* units = chars.data ();
	const int32_t length = chars.size ();
	// The run below fills writeBuffer without putCodePoint, so writing has to be started here. An
	// empty text starts nothing at this point.
	if (length > 0 && !writeStarted)
		startWriting ();
	for (int32_t i = 0; i < length;)
	{
		// Units outside the surrogate range go into the buffer as they are.
		int32_t room = kWriteBufferSize - writeCount;
		int32_t run = 0;
		// Only a high surrogate ends the run early; a low one met here is buffered alone.
		while (run < room && i + run < length && (units[i + run] < 0xD800 || units[i + run] > 0xDBFF))
		{
			writeBuffer[writeCount + run] = units[i + run];
			run++;
		}
		writeCount += run;
		i += run;
		if (writeCount == kWriteBufferSize && !writeBufferOut ())
			return false;
		// After a full run the buffer has just been sent and the unit at i is not yet examined, so
		// the loop starts over.
		if (i == length || run == room)
			continue;
		uint32_t unit = units[i];
		if (i + 1 == length)
			return false;
		uint32_t low = units[i + 1];
		// Only a real pair is joined; a high surrogate without its low half
		// goes on alone, so the unit after it is not lost.
		if (low >= 0xDC00 && low <= 0xDFFF)
		{
			// The constant is (0xD800 << 10) + 0xDC00 - 0x10000, all offsets in one: D83D DE00
			// gives 0x360F400 + 0xDE00 - 0x35FDC00 = 0x1F600.
			unit = (unit << 10) + low - 0x35FDC00;
			i++;
		}
		i++;
		if (!putCodePoint (unit))
			return false;
	}
	return newline ? writeNewline () : true;
}

bool TextStreamer::writeNewline ()
{
	switch (lineFormat)
	{
	case TextLineFormat::kLF:
		writeChar ('\n');
		break;
	case TextLineFormat::kCR:
		writeChar ('\r');
		break;
	case TextLineFormat::kCRLF:
		writeChar ('\r');
		writeChar ('\n');
		break;
	// An unknown format writes no line ending and still counts as success.
	default:
		break;
	}
	return true;
}

void TextStreamer::flush ()
{
	// Buffered code points go first, or the flush below would miss them.
	if (writeCount > 0)
		writeBufferOut ();
	if (writeTransform)
	{
		IFlushableStream* flushable = nullptr;
		// Flushing is optional for a stream; one without this interface is passed over.
		if (writeTransform->queryInterface (IFlushableStream::kIID, reinterpret_cast<void**> (&flushable)) ==
		        kResultOk &&
		    flushable)
		{
			flushable->flush ();
			flushable->release ();
		}
	}
}

bool TextStreamer::convertText (IStream* destination, IStream* source, uint32_t encoding, int32_t lineFormat)
{
	AutoPtr<TextStreamer> reader (new (std::nothrow) TextStreamer (source, 0, 0, 0));
	if (!reader)
		return false;
	String line;
	// The first line is read before the writer exists, because only then are the source's encoding
	// and line format known. An empty source succeeds without writing anything, not even a mark.
	if (!reader->readLine (line))
		return true;
	if (encoding == 0)
		encoding = reader->getEncoding ();
	if (lineFormat == 0)
		lineFormat = reader->getLineFormat ();
	AutoPtr<TextStreamer> writer (new (std::nothrow) TextStreamer (destination, encoding, lineFormat, 0));
	if (!writer)
		return false;
	// Each line is written with the writer's ending, so a last line that had none in the source
	// can gain one.
	do
		writer->writeString (line, true);
	while (reader->readLine (line));
	return true;
}

} // namespace Text
} // namespace Core
