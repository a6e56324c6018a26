#pragma once
// Reads and writes Unicode text on a byte stream through the character
// codecs: a decoder behind a reading transform stream, an encoder behind a
// writing one, each made on the first use of its side.

#include "text/textstreams/ITextStreamer.h"
#include "text/streams/IStream.h"
#include "core/portable/RefCounted.h"

class ReadTransformStream;

namespace Core {
namespace Text {

class TextStreamer final: public RefCounted,
						  public ITextStreamer
{
public:
	static constexpr int32_t kWriteBufferSize = 512;
	static constexpr int32_t kLineBufferSize = 512;

	TextStreamer (IStream* stream, uint32_t encoding, int32_t lineFormat, int32_t options);
	~TextStreamer () override;

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (RefCounted)

	uint32_t getEncoding () override { return encoding; }
	int32_t getLineFormat () override { return lineFormat; }
	bool isEndOfStream () override { return endOfStream; }
	bool readChar (uchar& character) override;
	bool readLine (String& line) override;
	bool writeChar (uchar character) override;
	bool writeString (const String& text, bool newline) override;
	bool writeNewline () override;

	/** Writes one whole code point (a character beyond U+FFFF as one value). */
	bool writeCodePoint (uint32_t codePoint) { return putCodePoint (codePoint); }
	/** Encodes what the write buffer holds and flushes the encoding stream. */
	void flush ();
	IStream* getStream () const { return stream; }
	/** Writes the mark of the current encoding straight to the stream. */
	void writeByteOrderMark ();
	/** Writes every line of source, read with a detected encoding, followed by
	    a line end to destination in the encoding and line format given (0
	    takes the one the reader found in the first line), with a mark. */
	static bool convertText (IStream* destination, IStream* source, uint32_t encoding, int32_t lineFormat);

	/** The byte-order mark of an encoding; its length, 0 for none. */
	static int32_t getByteOrderMark (uint32_t encoding, uint8_t mark[3]);

private:
	uint32_t encoding;
	int32_t lineFormat;
	bool writeMark;
	IStream* stream;
	ReadTransformStream* readTransform = nullptr;
	IStream* writeTransform = nullptr;
	uint32_t writeBuffer[kWriteBufferSize];
	int32_t writeCount = 0;
	bool readStarted = false;
	bool writeStarted = false;
	bool endOfStream = false;
	uchar lookahead = 0;
	uchar pendingLow = 0; ///< second half of a character beyond U+FFFF, delivered next
	uint32_t readBuffer[256];
	int32_t readPosition = 0;
	int32_t readCount = 0;

	bool startReading ();
	/** Moves the next unit into the lookahead, or sets endOfStream. */
	void advance ();
	bool nextCodePoint (uint32_t& codePoint);
	bool startWriting ();
	bool putCodePoint (uint32_t codePoint);
	bool writeBufferOut ();
};

} // namespace Text
} // namespace Core
