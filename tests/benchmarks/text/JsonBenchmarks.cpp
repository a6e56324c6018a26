// Reading and writing large JSON documents, beside RapidJSON on the same text:
// the reader and the writer take time in proportion to the document (compare
// the bytes per second across the sizes).

#include "json/JsonReader.h"
#include "json/JsonWriter.h"
#include "core/portable/RefCounted.h"
#include "fuzz/FuzzSupport.h"

#include <benchmark/benchmark.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Fuzz::EventLog;

/** Reads a string; counts and drops what is written. */
class MemoryStream: public RefCounted,
					public IStream
{
public:
	explicit MemoryStream (const std::string* text = nullptr)
	: text (text)
	{}

	tresult queryInterface (UIDRef iid, void** object) override
	{
		QUERY_INTERFACE (IStream)
		return RefCounted::queryInterface (iid, object);
	}
	DELEGATE_REFCOUNT (RefCounted)

	int32_t read (void* buffer, int32_t size) override
	{
		size_t count = std::min (size_t (size), text->size () - position);
		std::memcpy (buffer, text->data () + position, count);
		position += count;
		return int32_t (count);
	}
	int32_t write (const void*, int32_t size) override
	{
		written += size_t (size);
		return size;
	}
	int64_t tell () override { return int64_t (position); }
	bool isSeekable () override { return false; }
	int64_t seek (int64_t, int32_t) override { return -1; }

	const std::string* text;
	size_t position = 0;
	size_t written = 0;
};

/** A document of about the given size: an array of records with numbers,
    reals, texts with escapes and non-ASCII letters, and nested arrays. */
std::string makeDocument (size_t size)
{
	std::mt19937_64 random (42);
	std::string text = "[";
	char number[64];
	for (int i = 0; text.size () < size; i++)
	{
		if (i > 0)
			text += ",";
		text += "{\"id\": " + std::to_string (random () % 1000000);
		std::snprintf (number, sizeof (number), "%.17g", double (random () % 100000000) / 7.);
		text += ", \"gain\": ";
		text += number;
		text += ", \"name\": \"Speaker \\\"M\\u00fcnchen\\\" K\xc3\xa4\\nfloor " + std::to_string (i) + "\"";
		text += ", \"on\": true, \"link\": null, \"eq\": [";
		for (int band = 0; band < 8; band++)
		{
			std::snprintf (number, sizeof (number), "%s%.6f", band ? ", " : "",
			               double (int64_t (random () % 4000) - 2000) / 100.);
			text += number;
		}
		text += "], \"pos\": {\"x\": " + std::to_string (random () % 1000) + ", \"y\": -" +
		        std::to_string (random () % 1000) + "}}";
	}
	return text + "]";
}

const std::string& document (int64_t megabytes)
{
	static std::string documents[65];
	std::string& text = documents[megabytes];
	if (text.empty ())
		text = makeDocument (size_t (megabytes) << 20);
	return text;
}

/** Counts the events, as a handler that does nothing would. */
class NullHandler: public Core::AttributeHandler
{
public:
	int64_t events = 0;
	bool startObject (const char*, int32_t) override { return ++events; }
	bool endObject (const char*, int32_t) override { return ++events; }
	bool startArray (const char*, int32_t) override { return ++events; }
	bool endArray (const char*, int32_t) override { return ++events; }
	bool setInt (const char*, int64_t, int32_t) override { return ++events; }
	bool setFloat (const char*, double, int32_t) override { return ++events; }
	bool setBool (const char*, bool, int32_t) override { return ++events; }
	bool setString (const char*, const char*, int32_t) override { return ++events; }
	bool setNull (const char*, int32_t) override { return ++events; }
};

const EventLog& events (int64_t megabytes)
{
	static EventLog logs[65];
	EventLog& log = logs[megabytes];
	if (log.events.empty ())
	{
		MemoryStream stream (&document (megabytes));
		Core::IO::StreamAdapter adapter (&stream);
		Core::Text::Json::Reader (adapter, log).parse ();
	}
	return log;
}

void JsonReaderParse (benchmark::State& state)
{
	const std::string& text = document (state.range (0));
	for (auto _ : state)
	{
		auto* stream = new MemoryStream (&text);
		NullHandler handler;
		{
			Core::IO::StreamAdapter adapter (stream);
			Core::Text::Json::Reader reader (adapter, handler);
			if (!reader.parse ())
				state.SkipWithError ("not read");
		}
		stream->release ();
		benchmark::DoNotOptimize (handler.events);
	}
	state.SetBytesProcessed (int64_t (state.iterations ()) * int64_t (text.size ()));
}

struct RapidHandler: rapidjson::BaseReaderHandler<rapidjson::UTF8<>, RapidHandler>
{
	int64_t events = 0;
	bool Default () { return ++events; }
};

void RapidJsonParse (benchmark::State& state)
{
	const std::string& text = document (state.range (0));
	for (auto _ : state)
	{
		rapidjson::Reader reader;
		rapidjson::StringStream stream (text.c_str ());
		RapidHandler handler;
		if (reader.Parse<rapidjson::kParseFullPrecisionFlag> (stream, handler).IsError ())
			state.SkipWithError ("not read");
		benchmark::DoNotOptimize (handler.events);
	}
	state.SetBytesProcessed (int64_t (state.iterations ()) * int64_t (text.size ()));
}

void JsonWriterWrite (benchmark::State& state)
{
	const EventLog& log = events (state.range (0));
	size_t written = 0;
	for (auto _ : state)
	{
		auto* stream = new MemoryStream;
		{
			Core::IO::StreamAdapter adapter (stream);
			Core::Text::Json::Writer writer (&adapter);
			writer.setCompact (true);
			log.replay (writer);
			writer.flush ();
		}
		written = stream->written;
		stream->release ();
	}
	state.SetBytesProcessed (int64_t (state.iterations ()) * int64_t (written));
}

void RapidJsonWrite (benchmark::State& state)
{
	const EventLog& log = events (state.range (0));
	size_t written = 0;
	for (auto _ : state)
	{
		rapidjson::StringBuffer buffer;
		rapidjson::Writer<rapidjson::StringBuffer> writer (buffer);
		std::vector<bool> inObject {false};
		for (const EventLog::Event& e : log.events)
		{
			if (inObject.back () && e.kind != '}' && e.kind != ']')
				writer.Key (e.name.c_str (), rapidjson::SizeType (e.name.size ()));
			switch (e.kind)
			{
			case '{':
				writer.StartObject ();
				inObject.push_back (true);
				break;
			case '}':
				writer.EndObject ();
				inObject.pop_back ();
				break;
			case '[':
				writer.StartArray ();
				inObject.push_back (false);
				break;
			case ']':
				writer.EndArray ();
				inObject.pop_back ();
				break;
			case 'i':
				writer.Int64 (e.integer);
				break;
			case 'f':
				writer.Double (e.real);
				break;
			case 'b':
				writer.Bool (e.integer != 0);
				break;
			case 's':
				writer.String (e.text.c_str (), rapidjson::SizeType (e.text.size ()));
				break;
			default:
				writer.Null ();
				break;
			}
		}
		written = buffer.GetSize ();
		benchmark::DoNotOptimize (buffer.GetString ());
	}
	state.SetBytesProcessed (int64_t (state.iterations ()) * int64_t (written));
}

} // namespace

BENCHMARK (JsonReaderParse)->Arg (1)->Arg (4)->Arg (16)->Arg (64)->Unit (benchmark::kMillisecond);
BENCHMARK (RapidJsonParse)->Arg (1)->Arg (4)->Arg (16)->Arg (64)->Unit (benchmark::kMillisecond);
BENCHMARK (JsonWriterWrite)->Arg (1)->Arg (4)->Arg (16)->Arg (64)->Unit (benchmark::kMillisecond);
BENCHMARK (RapidJsonWrite)->Arg (1)->Arg (4)->Arg (16)->Arg (64)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN ();
