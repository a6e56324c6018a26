#pragma once
// The handler that JsonStringify and UBJsonWrite hand out: turns the
// program's events into calls of a writer, names and texts converted to
// UTF-8. Every operation answers true whatever the stream did. The stream is
// held until the last release.

#include "json/BinaryWriter.h"
#include "text/json/IAttributeHandler.h"
#include "json/JsonWriter.h"
#include "json/StreamAdapter.h"
#include "core/portable/RefCounted.h"
#include "text/buffer/Buffer.h"
#include "core/values/String.h"

namespace Core {
namespace Text {
namespace Json {

class WriterObject: public RefCounted,
					public IAttributeHandler
{
public:
	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (RefCounted)

	bool startObject (const String& name) override;
	bool endObject (const String& name) override;
	bool startArray (const String& name) override;
	bool endArray (const String& name) override;
	bool setValue (const String& name, const Variant& value) override;
	bool setValue (const char* name, const Variant& value) override;

protected:
	AttributeHandler* writer = nullptr;
	IO::StreamAdapter adapter;
	Buffer nameBytes; ///< the UTF-8 form of the name being written
	Buffer textBytes; ///< the UTF-8 form of the text being written

	/** The text in UTF-8 (unpaired surrogates as U+FFFD), zero-terminated,
	    in scratch; the empty text when memory is short. */
	static const char* toUTF8 (IString* text, Buffer& scratch);
	const char* nameOf (const String& name) { return toUTF8 (name.getObject (), nameBytes); }

	explicit WriterObject (IStream* stream)
	: adapter (stream)
	{}
};

/** Writes JSON text; the last release writes what is still buffered. Names
    and texts go to the writer as UTF-16 units, escaped and encoded there in
    one pass. */
class JsonWriterObject final: public WriterObject
{
public:
	/** flags bit 0: compact output. */
	JsonWriterObject (IStream* stream, int32_t flags);
	~JsonWriterObject () override;

	bool startObject (const String& name) override;
	bool endObject (const String& name) override;
	bool startArray (const String& name) override;
	bool endArray (const String& name) override;
	bool setValue (const String& name, const Variant& value) override;
	bool setValue (const char* name, const Variant& value) override;

private:
	Writer jsonWriter;

	/** The units of a text: those of a string object of ours as they are,
	    else its own UTF-8 conversion decoded into scratch; none when memory
	    is short. */
	static Writer::Units unitsOf (IString* text, Buffer& scratch);
};

/** Writes UBJSON straight to the stream. */
class BinaryWriterObject final: public WriterObject
{
public:
	/** flags bit 1: reals with double precision. */
	BinaryWriterObject (IStream* stream, int32_t flags);

private:
	BinaryWriter binaryWriter;
};

} // namespace Json
} // namespace Text
} // namespace Core
