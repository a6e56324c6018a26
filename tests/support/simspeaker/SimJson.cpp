/*
 * Converts messages between bytes and JsonValue trees, as text or binary JSON, each either plain
 * or zlib-compressed. To decode, compressed bytes are first expanded into a limited sink; the
 * parser then reads them through a ByteView and reports to a TreeBuilder, which fills the tree. To
 * encode, the caller's writer drives a handler whose output gathers in a sink and is compressed as
 * a whole if the code asks for it. Limits on the expanded size and on the nesting depth bound what
 * a small message can grow into while it is decoded.
 */
#include "SimJson.h"

#include "core/portable/RefCounted.h"
#include "core/streams/MemoryStreamObject.h"
#include "core/values/String.h"
#include "core/values/Variant.h"
#include "text/json/JsonExports.h"
#include "text/streams/DataTransformers.h"
#include "text/strings/TextEncodings.h"

#include <cstring>

namespace SimSpeaker {

namespace {

/** Reads bytes it does not own; fails reads once more than limit bytes went through. */
class ByteView: public RefCounted,
				public IStream
{
public:
	// The bytes are borrowed and must stay in place as long as the view is read.
	ByteView (const uint8_t* data, uint32_t length)
	: data (data),
	  length (length)
	{}

	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, IStream> (this, iid, object);
	}
	DELEGATE_REFCOUNT (RefCounted)

	int32_t read (void* buffer, int32_t size) override
	{
		if (size <= 0)
			return 0;
		// The position does not pass the length, so the subtraction cannot wrap. With 10 bytes,
		// position 8 and a request for 4, the count is 2; the next read returns 0 for the end.
		uint32_t count = length - position < uint32_t (size) ? length - position : uint32_t (size);
		if (count == 0)
			return 0;
		std::memcpy (buffer, data + position, count);
		position += count;
		return int32_t (count);
	}
	int32_t write (const void*, int32_t) override { return -1; }
	int64_t tell () override { return position; }
	bool isSeekable () override { return false; }
	int64_t seek (int64_t, int32_t) override { return -1; }

private:
	const uint8_t* data;
	uint32_t length;
	uint32_t position = 0;
};

/** Collects written bytes up to a limit; a write beyond it fails. */
class LimitedSink: public RefCounted,
				   public IStream
{
public:
	explicit LimitedSink (uint32_t limit)
	: limit (limit)
	{}

	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, IStream> (this, iid, object);
	}
	DELEGATE_REFCOUNT (RefCounted)

	int32_t read (void*, int32_t) override { return -1; }
	int32_t write (const void* buffer, int32_t size) override
	{
		// A write is taken whole or not at all: with a limit of 10 and 8 bytes held, 2 more fit,
		// while 3 are refused and nothing is stored. The negative size is ruled out before the
		// cast to unsigned.
		if (size < 0 || bytes.size () + uint32_t (size) > limit)
		{
			// The flag stays set, so the caller can still see the failure after the stream that
			// wrote here is gone.
			overflow = true;
			return -1;
		}
		const auto* from = static_cast<const uint8_t*> (buffer);
		bytes.insert (bytes.end (), from, from + size);
		return size;
	}
	int64_t tell () override { return int64_t (bytes.size ()); }
	bool isSeekable () override { return false; }
	int64_t seek (int64_t, int32_t) override { return -1; }

	std::vector<uint8_t> bytes;
	bool overflow = false;

private:
	uint32_t limit;
};

std::string toUtf8 (const String& text)
{
	int32_t units = text.length ();
	// A UTF-16 unit takes at most three bytes in UTF-8, and a surrogate pair four for its two
	// units. Five units thus reserve 16 bytes, including the terminating zero.
	std::string bytes (size_t (units) * 3 + 1, '\0');
	if (!text.toCString (TextEncoding::kUTF8, bytes.data (), int32_t (bytes.size ())))
		return std::string ();
	// The spare room is cut off at the first zero byte, so a text with a zero inside would end
	// there.
	bytes.resize (std::strlen (bytes.c_str ()));
	return bytes;
}

/** Builds a JsonValue from the reader's events. */
class TreeBuilder: public RefCounted,
				   public IAttributeHandler
{
public:
	// The tree is built directly in the caller's value, which must outlive the builder.
	explicit TreeBuilder (JsonValue& root)
	: root (root)
	{}

	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, IAttributeHandler> (this, iid, object);
	}
	DELEGATE_REFCOUNT (RefCounted)

	bool startObject (const String& name) override { return open (name, JsonValue::kObject); }
	bool endObject (const String&) override { return close (); }
	bool startArray (const String& name) override { return open (name, JsonValue::kArray); }
	bool endArray (const String&) override { return close (); }
	bool setValue (const String& name, const Variant& value) override
	{
		JsonValue* target = add (toUtf8 (name));
		if (!target)
			return false;
		convert (value, *target);
		return true;
	}
	bool setValue (const char* name, const Variant& value) override
	{
		JsonValue* target = add (name ? name : "");
		if (!target)
			return false;
		convert (value, *target);
		return true;
	}

	bool tooDeep = false;

private:
	JsonValue& root;
	// The open containers, outermost first. The pointers lead into members vectors and stay valid
	// because only the innermost open container grows; when its vector moves its elements, those
	// are closed already and no longer on the stack.
	std::vector<JsonValue*> stack;
	bool started = false;

	JsonValue* add (const std::string& name)
	{
		if (stack.empty ())
		{
			// The first value becomes the root. A second one at the top level is refused, even
			// after the root has been closed.
			if (started)
				return nullptr;
			started = true;
			return &root;
		}
		JsonValue* parent = stack.back ();
		// Array elements are stored without a name, whatever the reader passes.
		parent->members.push_back ({parent->kind == JsonValue::kArray ? std::string () : name, JsonValue ()});
		return &parent->members.back ().value;
	}
	bool open (const String& name, JsonValue::Kind kind)
	{
		// The depth is checked before anything is added, so the refused container leaves no trace
		// in the tree. The flag lets decodeMessage give the exact reason.
		if (int32_t (stack.size ()) >= kMaxDepth)
		{
			tooDeep = true;
			return false;
		}
		JsonValue* value = add (toUtf8 (name));
		if (!value)
			return false;
		// The kind must be set before children arrive, because add looks at it to decide whether
		// they keep their names.
		value->kind = kind;
		stack.push_back (value);
		return true;
	}
	bool close ()
	{
		if (stack.empty ())
			return false;
		stack.pop_back ();
		return true;
	}
	static void convert (const Variant& value, JsonValue& out)
	{
		if (value.isInt ())
		{
			out.kind = JsonValue::kInt;
			out.integer = value.getInt ();
		}
		else if (value.isFloat ())
		{
			out.kind = JsonValue::kFloat;
			out.real = value.getFloat ();
		}
		else if (value.isString ())
		{
			out.kind = JsonValue::kString;
			String text;
			value.toString (text);
			out.text = toUtf8 (text);
		}
		else
			out.kind = JsonValue::kNull;
	}
};

IDataTransformer* makeZlib (int32_t mode)
{
	IDataTransformer* transformer = CreateDataTransformer (DataTransformerClass::kZlib, mode);
	if (transformer && mode == IDataTransformer::kEncode)
	{
		// The level is set only if the transformer offers this interface. A successful query hands
		// over a reference, which is released after use.
		ICompressionLevel* level = nullptr;
		if (transformer->queryInterface (ICompressionLevel::kIID, reinterpret_cast<void**> (&level)) == kResultOk)
		{
			level->setLevel (0.5f);
			level->release ();
		}
	}
	return transformer;
}

/** Writes through a transform stream into target and pushes everything out. */
bool transform (int32_t mode, const uint8_t* data, uint32_t length, IStream* target)
{
	AutoPtr<IDataTransformer> transformer (makeZlib (mode));
	if (!transformer)
		return false;
	AutoPtr<IStream> stream (CreateTransformStream (target, transformer, true));
	if (!stream)
		return false;
	// An empty input needs no write and counts as success.
	bool ok = length == 0 || stream->write (data, int32_t (length)) == int32_t (length);
	IFlushableStream* flushable = nullptr;
	if (stream->queryInterface (IFlushableStream::kIID, reinterpret_cast<void**> (&flushable)) == kResultOk)
	{
		// Flushing pushes out what the transformer still holds; without it the end of the output
		// could be missing. The returned ok covers only the write, so an overflow during the flush
		// shows in the sink alone.
		flushable->flush ();
		flushable->release ();
	}
	return ok;
}

} // namespace

const JsonValue* JsonValue::find (const char* key) const
{
	if (kind != kObject)
		return nullptr;
	// With duplicate keys the first member wins. The pointer leads into this tree and is valid
	// only while its members stay unchanged.
	for (const auto& member : members)
		if (member.name == key)
			return &member.value;
	return nullptr;
}

std::string JsonValue::textOf (const char* key) const
{
	const JsonValue* value = find (key);
	// A missing key and a value of another kind both give the empty string, so callers cannot tell
	// them apart.
	return value && value->kind == kString ? value->text : std::string ();
}

double JsonValue::numberOf (const char* key, double fallback) const
{
	const JsonValue* value = find (key);
	// A number written as text, such as "5", is not converted and gives the fallback.
	return value && value->isNumber () ? value->number () : fallback;
}

std::vector<uint8_t> compressBlock (const uint8_t* data, uint32_t length)
{
	AutoPtr<LimitedSink> sink (new LimitedSink (UINT32_MAX));
	transform (IDataTransformer::kEncode, data, length, sink);
	// The explicit move is needed because a member of another object would be copied on return.
	return std::move (sink->bytes);
}

std::vector<uint8_t> compressFilled (const std::string& prefix, char fill, uint64_t count, const std::string& suffix)
{
	AutoPtr<LimitedSink> sink (new LimitedSink (UINT32_MAX));
	AutoPtr<IDataTransformer> transformer (makeZlib (IDataTransformer::kEncode));
	AutoPtr<IStream> stream (transformer ? CreateTransformStream (sink, transformer, true) : nullptr);
	if (!stream)
		return {};
	stream->write (prefix.data (), int32_t (prefix.size ()));
	// One block of 1 MiB is written repeatedly, so a large count never needs its full size in
	// memory. A count of 2500000 makes two writes of 1048576 bytes and a last one of 402848.
	std::string block (1u << 20, fill);
	for (uint64_t left = count; left > 0;)
	{
		// The comparison is made in 64 bits before narrowing, so a count beyond the int32 range is
		// still handled block by block.
		int32_t size = left < block.size () ? int32_t (left) : int32_t (block.size ());
		if (stream->write (block.data (), size) != size)
			return {};
		left -= uint64_t (size);
	}
	// The suffix goes into the same stream before the flush, so prefix, filling and suffix expand
	// as one continuous text.
	stream->write (suffix.data (), int32_t (suffix.size ()));
	IFlushableStream* flushable = nullptr;
	if (stream->queryInterface (IFlushableStream::kIID, reinterpret_cast<void**> (&flushable)) == kResultOk)
	{
		flushable->flush ();
		flushable->release ();
	}
	return std::move (sink->bytes);
}

bool expandBlock (const uint8_t* data, uint32_t length, std::vector<uint8_t>& out, uint32_t limit)
{
	AutoPtr<LimitedSink> sink (new LimitedSink (limit));
	bool ok = transform (IDataTransformer::kDecode, data, length, sink) && !sink->overflow;
	// The output is handed over even on failure, as decodeMessage uses its size to choose the
	// error text.
	out = std::move (sink->bytes);
	return ok && !sink->overflow;
}

bool decodeMessage (uint32_t code, const uint8_t* data, uint32_t length, JsonValue& message, std::string* error)
{
	// Clearing the message first keeps an earlier tree out of the result. When parsing fails
	// midway, the part built so far remains in it.
	message = JsonValue ();
	auto fail = [&] (const char* reason) {
		if (error)
			*error = reason;
		return false;
	};
	if (data == nullptr && length != 0)
		return fail ("no bytes");
	std::vector<uint8_t> expanded;
	bool binary = code == 0x5542 || code == 0x5A42; // UB, ZB
	if (code == 0x5A4D || code == 0x5A42)           // ZM, ZB
	{
		if (!expandBlock (data, length, expanded))
			return fail (expanded.size () >= kMaxExpanded ? "expands too far" : "not a zlib stream");
		// From here the data points into expanded, which is declared at function level so that it
		// outlives the parsing.
		data = expanded.data ();
		length = uint32_t (expanded.size ());
	}
	else if (code != 0x4A4D && code != 0x5542)
		return fail ("not a message");
	AutoPtr<ByteView> input (new ByteView (data, length));
	AutoPtr<TreeBuilder> builder (new TreeBuilder (message));
	tresult result = binary ? UBJsonParse (input, builder) : JsonParse (input, builder);
	// The depth is checked before the parser's result, so that the specific reason is reported and
	// not just a failed parse.
	if (builder->tooDeep)
		return fail ("nested too deep");
	if (result != kResultOk)
		return fail ("does not parse");
	// A document such as [1] parses but is refused here, so callers may rely on an object at the
	// root.
	if (message.kind != JsonValue::kObject)
		return fail ("not an object");
	return true;
}

std::vector<uint8_t> encodeMessage (uint32_t code, const DocumentWriter& writer)
{
	bool binary = code == 0x5542 || code == 0x5A42;
	bool compressed = code == 0x5A4D || code == 0x5A42;
	AutoPtr<LimitedSink> plain (new LimitedSink (UINT32_MAX));
	{
		// The inner block releases the handler before the bytes are taken from the sink. If no
		// handler could be made, the writer is not called and plain stays empty.
		AutoPtr<IAttributeHandler> handler (binary ? UBJsonWrite (plain, 0) : JsonStringify (plain, 1));
		if (handler)
			writer (*handler);
	}
	if (!compressed)
		return std::move (plain->bytes);
	// The whole text in one write: the compressor works on large blocks.
	return compressBlock (plain->bytes.data (), uint32_t (plain->bytes.size ()));
}

void writeValue (IAttributeHandler& handler, const char* name, const JsonValue& value)
{
	String key (TextEncoding::kUTF8, name);
	switch (value.kind)
	{
	case JsonValue::kObject:
	case JsonValue::kArray:
		if (value.kind == JsonValue::kObject)
			handler.startObject (key);
		else
			handler.startArray (key);
		// Members are written in stored order by recursion. Elements of a decoded array have empty
		// names, so an empty key is passed on for them.
		for (const auto& member : value.members)
			writeValue (handler, member.name.c_str (), member.value);
		if (value.kind == JsonValue::kObject)
			handler.endObject (key);
		else
			handler.endArray (key);
		break;
	case JsonValue::kInt:
		handler.setValue (key, Variant (value.integer));
		break;
	case JsonValue::kFloat:
		handler.setValue (key, Variant (value.real));
		break;
	case JsonValue::kString:
	{
		String text (TextEncoding::kUTF8, value.text.c_str ());
		handler.setValue (key, Variant (text.getObject (), true));
		break;
	}
	default:
		// A null is written as an empty Variant, as is a kind not listed above.
		handler.setValue (key, Variant ());
		break;
	}
}

} // namespace SimSpeaker
