// libFuzzer target of the XML parser: any bytes, in plain and namespace
// mode, through a handler that reads every name, attribute and text it gets.

#include "text/dictionaries/IStringDictionary.h"
#include "text/xml/XmlExports.h"
#include "core/portable/RefCounted.h"
#include "core/values/String.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Serves the input without copying it, so the bytes must outlive the stream.
class ByteStream: public RefCounted,
				  public IStream
{
public:
	ByteStream (const uint8_t* data, size_t size)
	: data (data),
	  size (size)
	{}

	tresult queryInterface (UIDRef iid, void** object) override
	{
		QUERY_INTERFACE (IStream)
		return RefCounted::queryInterface (iid, object);
	}
	DELEGATE_REFCOUNT (RefCounted)

	int32_t read (void* buffer, int32_t count) override
	{
		// Small pieces now and then, so chunk edges fall everywhere.
		size_t n = count > 0 ? std::min (size_t (count), size - position) : 0;
		// The limit applies at odd positions only. With 30 bytes read 9 at a time, the reads give
		// 9, then 7 (position 9 is odd), then 9 from 16, then the last 5.
		if (n > 7 && (position & 1))
			n = 7;
		std::memcpy (buffer, data + position, n);
		position += n;
		return int32_t (n);
	}
	int32_t write (const void*, int32_t) override { return -1; }
	int64_t tell () override { return int64_t (position); }
	bool isSeekable () override { return false; }
	int64_t seek (int64_t, int32_t) override { return -1; }

private:
	const uint8_t* data;
	size_t size;
	size_t position = 0;
};

class Reader: public IXmlContentHandler
{
public:
	// The sum is never checked; adding to it forces a read of each character handed over, so a bad
	// pointer or length shows up under a sanitizer.
	size_t touched = 0;
	// Must be set before parsing starts, because startElement uses it without a null test.
	IXmlParser* parser = nullptr;

	tresult queryInterface (UIDRef, void** object) override
	{
		*object = nullptr;
		return kNoInterface;
	}
	// The reader lives on the stack of the fuzz target, so references are not counted and release
	// deletes nothing.
	int32_t retain () override { return 1; }
	int32_t release () override { return 1; }

	int32_t startElement (const String& name, IStringDictionary* attributes) override
	{
		touch (name);
		for (int32_t i = 0; i < attributes->countEntries (); i++)
			touch (attributes->getKeyAt (i)), touch (attributes->getValueAt (i));
		// Asks the parser for its position in the middle of a callback, while the parse is still
		// running.
		touched += size_t (parser->getLineNumber () + parser->getByteIndex ());
		return 0;
	}
	int32_t endElement (const String& name) override { return touch (name); }
	int32_t characterData (const uchar* characters, int32_t count) override
	{
		for (int32_t i = 0; i < count; i++)
			touched += characters[i];
		return 0;
	}
	int32_t processingInstruction (const String& target, const String& data) override
	{
		return touch (target) + touch (data);
	}
	int32_t startNamespace (const String& prefix, const String& uri) override { return touch (prefix) + touch (uri); }
	int32_t endNamespace (const String& prefix) override { return touch (prefix); }

private:
	// The result is 0 for any text, so handlers can return it, or a sum of two, as their own 0.
	int32_t touch (const String& text)
	{
		for (int32_t i = 0; i < text.length (); i++)
			touched += text.charAt (i);
		return 0;
	}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	// Each mode gets a new parser, reader and stream, so the second pass starts again at the first
	// byte with nothing left over from the first.
	for (bool namespaces : {false, true})
	{
		AutoPtr<IXmlParser> parser (CreateXmlParser (namespaces));
		Reader reader;
		reader.parser = parser;
		parser->setHandler (&reader);
		AutoPtr<ByteStream> stream (new ByteStream (data, size));
		if (parser->parse (stream) != kResultOk && parser->getErrorMessage ().isEmpty ())
			__builtin_trap (); // a failed parse always explains itself
	}
	return 0;
}
