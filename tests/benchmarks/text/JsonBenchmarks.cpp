// Reading and writing JSON documents through the exported functions, beside
// RapidJSON on the same text: JsonParse into a counting handler against
// RapidJSON's SAX reader (full precision), and JsonStringify of the same
// trees against RapidJSON's Writer. The documents are made from a fixed seed:
// a settings-like document of 1 MB, one of numbers and one of texts of 4 MB
// (and one of texts beyond ASCII).
// The internal reader and writer (without the String handles) are measured
// too, to tell the framework's own cost from the handles'.

#include "json/JsonReader.h"
#include "json/JsonWriter.h"
#include "text/json/IAttributeHandler.h"
#include "text/json/JsonExports.h"
#include "core/portable/RefCounted.h"
#include "core/values/String.h"
#include "core/values/Variant.h"
#include "fuzz/FuzzSupport.h"

#include "BenchmarkStream.h"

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

// The values are the benchmark arguments and also the indexes into the documents, labels, logs and
// trees, each with four entries, so a new kind needs a place in all of them.
enum Kind
{
	kSettings,
	kNumbers,
	kStrings,
	kDenseStrings
};

/** An array of records as the program's settings files hold them: numbers,
    reals, texts with escapes and non-ASCII letters, nested arrays. */
std::string makeSettings (size_t size)
{
	std::mt19937_64 random (42);
	std::string text = "[";
	char number[64];
	// The size is tested only between records, so the text runs past it by up to one record.
	for (int i = 0; text.size () < size; i++)
	{
		if (i > 0)
			text += ",";
		text += "{\"id\": " + std::to_string (random () % 1000000);
		// Dividing by 7 mostly gives reals without a short decimal form, and 17 significant digits
		// are enough to restore a double exactly.
		std::snprintf (number, sizeof (number), "%.17g", double (random () % 100000000) / 7.);
		text += ", \"gain\": ";
		text += number;
		text += ", \"name\": \"Speaker \\\"M\\u00fcnchen\\\" K\xc3\xa4\\nfloor " + std::to_string (i) + "\"";
		text += ", \"on\": true, \"link\": null, \"eq\": [";
		for (int band = 0; band < 8; band++)
		{
			// Band values lie between -20.00 and 19.99; the separator is part of the format, so
			// the first one has none.
			std::snprintf (number, sizeof (number), "%s%.6f", band ? ", " : "",
			               double (int64_t (random () % 4000) - 2000) / 100.);
			text += number;
		}
		text += "], \"pos\": {\"x\": " + std::to_string (random () % 1000) + ", \"y\": -" +
		        std::to_string (random () % 1000) + "}}";
	}
	return text + "]";
}

/** Rows of measured values: short and long reals, exponents, integers. */
std::string makeNumbers (size_t size)
{
	std::mt19937_64 random (43);
	std::string text = "[";
	char number[64];
	for (int row = 0; text.size () < size; row++)
	{
		// Each row is an array of its own inside the outer one, so this document has no member
		// names at all.
		text += row ? ",\n[" : "[";
		for (int i = 0; i < 16; i++)
		{
			const char* separator = i ? "," : "";
			// The divisor starts at 1 to rule out a division by zero; the magnitude of the result
			// is at most 1e9.
			double value = double (int64_t (random () % 2000000000) - 1000000000) / double (1 + random () % 100000);
			switch (random () % 4)
			{
			case 0:
				std::snprintf (number, sizeof (number), "%s%lld", separator,
				               (long long)(int64_t (random () % 20000000) - 10000000));
				break;
			case 1:
				std::snprintf (number, sizeof (number), "%s%.4f", separator, value);
				break;
			case 2:
				std::snprintf (number, sizeof (number), "%s%.17g", separator, value);
				break;
			default:
				// The factor moves the value into small exponents: 150000000 is written as
				// 1.500000e-04.
				std::snprintf (number, sizeof (number), "%s%.6e", separator, value * 1e-12);
				break;
			}
			text += number;
		}
		text += "]";
	}
	return text + "]";
}

/** Texts of 4 to 120 bytes as names and descriptions are: words mostly of
    ASCII letters, one in eight with letters beyond ASCII, some escapes.
    With dense non-ASCII text (every word) the reader has more to decode:
    see JsonParse/3. */
std::string makeStrings (size_t size, bool dense)
{
	// Escapes are stored here as they appear in JSON, backslash included, so words can be put
	// between the quotes without further escaping.
	static const char* const kWords[] = {"Main",   "left",   "delay",   "Hall",           "zone",
	                                     "array",  "gain",   "limiter", "\\\"quoted\\\"", "line\\nbreak",
	                                     "tab\\t", "preset", "output",  "subwoofer"};
	// The last word ends in \x65 instead of a plain e, because an e right after \x9f would be read
	// as another hex digit.
	static const char* const kOtherWords[] = {"M\xc3\xbcnchen", "\xc3\xa9t\xc3\xa9", "\xe2\x82\xac",
	                                          "\xe6\x97\xa5\xe6\x9c\xac", "Gr\xc3\xb6\xc3\x9f\x65"};
	std::mt19937_64 random (44);
	std::string text = "[";
	for (int i = 0; text.size () < size; i++)
	{
		text += i ? ",\"" : "\"";
		// Between 4 and 119 bytes are aimed at, but the last word is never cut, so a text can end
		// a little beyond that.
		size_t target = 4 + random () % 116;
		size_t start = text.size ();
		while (text.size () - start < target)
		{
			if (text.size () > start)
				text += ' ';
			// With dense set, the random number for the choice is not drawn at all, so the two
			// string documents follow different sequences from the same seed.
			if (dense || random () % 8 == 0)
				text += kOtherWords[random () % (sizeof (kOtherWords) / sizeof (kOtherWords[0]))];
			else
				text += kWords[random () % (sizeof (kWords) / sizeof (kWords[0]))];
		}
		text += "\"";
	}
	return text + "]";
}

// Builds each document at its first use. The reference stays valid until the program ends, which
// the streams rely on because they keep only a pointer to the text.
const std::string& document (int64_t kind)
{
	static std::string documents[4];
	std::string& text = documents[kind];
	if (text.empty ())
		text = kind == kSettings  ? makeSettings (1 << 20)
		       : kind == kNumbers ? makeNumbers (4 << 20)
		                          : makeStrings (4 << 20, kind == kDenseStrings);
	return text;
}

const char* label (int64_t kind)
{
	static const char* const kLabels[] = {"settings 1 MB", "numbers 4 MB", "strings 4 MB", "non-ASCII strings 4 MB"};
	return kLabels[kind];
}

/** Counts the events, as a handler that does nothing would. */
class CountingHandler: public RefCounted,
					   public IAttributeHandler
{
public:
	int64_t events = 0;

	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, IAttributeHandler> (this, iid, object);
	}
	DELEGATE_REFCOUNT (RefCounted)

	bool startObject (const String&) override { return ++events; }
	bool endObject (const String&) override { return ++events; }
	bool startArray (const String&) override { return ++events; }
	bool endArray (const String&) override { return ++events; }
	bool setValue (const String&, const Variant&) override { return ++events; }
	bool setValue (const char*, const Variant&) override { return ++events; }
};

void JsonParse (benchmark::State& state)
{
	const std::string& text = document (state.range (0));
	state.SetLabel (label (state.range (0)));
	for (auto _ : state)
	{
		// A new stream for each round, because BenchmarkStream cannot seek back to the start; it
		// does not copy the text.
		auto* stream = new BenchmarkStream (&text);
		CountingHandler handler;
		// The benchmark has the same name as the exported function, which is found here through
		// the types of its arguments.
		if (JsonParse (stream, &handler) != kResultOk)
			state.SkipWithError ("not read");
		stream->release ();
		benchmark::DoNotOptimize (handler.events);
	}
	state.SetBytesProcessed (int64_t (state.iterations ()) * int64_t (text.size ()));
}

struct RapidHandler: rapidjson::BaseReaderHandler<rapidjson::UTF8<>, RapidHandler>
{
	int64_t events = 0;
	// The base class sends each event that has no handler of its own here. RapidJSON stops at a
	// false result, and the raised count is never zero.
	bool Default () { return ++events; }
};

void RapidJsonParse (benchmark::State& state)
{
	const std::string& text = document (state.range (0));
	state.SetLabel (label (state.range (0)));
	for (auto _ : state)
	{
		rapidjson::Reader reader;
		// StringStream reads up to the terminating zero, which c_str guarantees.
		rapidjson::StringStream stream (text.c_str ());
		RapidHandler handler;
		// Full precision makes RapidJSON round reals correctly instead of taking its faster, less
		// exact path.
		if (reader.Parse<rapidjson::kParseFullPrecisionFlag> (stream, handler).IsError ())
			state.SkipWithError ("not read");
		benchmark::DoNotOptimize (handler.events);
	}
	state.SetBytesProcessed (int64_t (state.iterations ()) * int64_t (text.size ()));
}

/** The reader alone, into a handler of UTF-8 names and texts. */
void JsonReaderParse (benchmark::State& state)
{
	const std::string& text = document (state.range (0));
	state.SetLabel (label (state.range (0)));
	for (auto _ : state)
	{
		auto* stream = new BenchmarkStream (&text);
		struct: Core::AttributeHandler
		{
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
		} handler;
		{
			// The adapter works on the stream, so the scope ends it and the reader before the
			// stream is released.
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

// Parses the document once with the internal reader and keeps its events; the writer benchmarks
// then replay them without any parsing in the measured time.
const EventLog& events (int64_t kind)
{
	static EventLog logs[4];
	EventLog& log = logs[kind];
	if (log.events.empty ())
	{
		BenchmarkStream stream (&document (kind));
		Core::IO::StreamAdapter adapter (&stream);
		Core::Text::Json::Reader (adapter, log).parse ();
	}
	return log;
}

/** A document as the program holds it before writing: names and values in
    String handles and Variants. */
struct Tree
{
	struct Node
	{
		// The same characters as in EventLog: brackets for starts and ends, then i, f, b and s for
		// values; what is left is null.
		char kind;
		String name;
		Variant value;
	};
	std::vector<Node> nodes;
};

// Turns the events into handles once per kind, so creating Strings and Variants is not part of
// what JsonStringify measures.
const Tree& tree (int64_t kind)
{
	static Tree trees[4];
	Tree& t = trees[kind];
	if (t.nodes.empty ())
		for (const EventLog::Event& e : events (kind).events)
		{
			// The value starts empty and stays so for brackets and null.
			Tree::Node node {e.kind, String (TextEncoding::kUTF8, e.name.c_str ()), {}};
			if (e.kind == 'i' || e.kind == 'b')
				node.value = Variant (e.integer);
			else if (e.kind == 'f')
				node.value = Variant (e.real);
			else if (e.kind == 's')
				node.value = Variant (String (TextEncoding::kUTF8, e.text.c_str ()).getObject (), true);
			t.nodes.push_back (node);
		}
	return t;
}

void JsonStringify (benchmark::State& state)
{
	const Tree& t = tree (state.range (0));
	state.SetLabel (label (state.range (0)));
	size_t written = 0;
	for (auto _ : state)
	{
		auto* stream = new BenchmarkStream;
		// The writer comes with a reference that this function has to release.
		IAttributeHandler* writer = JsonStringify (stream, 1);
		for (const Tree::Node& node : t.nodes)
			switch (node.kind)
			{
			case '{':
				writer->startObject (node.name);
				break;
			case '}':
				writer->endObject (node.name);
				break;
			case '[':
				writer->startArray (node.name);
				break;
			case ']':
				writer->endArray (node.name);
				break;
			default:
				// Integers, reals, booleans, texts and null all take this path, since the Variant
				// itself carries the value to write.
				writer->setValue (node.name, node.value);
				break;
			}
		// Released before the count is taken, so that output still held by the writer has reached
		// the stream; the stream goes last because the count is read from it.
		writer->release ();
		written = stream->written;
		stream->release ();
	}
	state.SetBytesProcessed (int64_t (state.iterations ()) * int64_t (written));
	// Writers can spell the same number with different lengths, which shifts bytes per second;
	// documents per second compares them on equal work.
	state.counters["documents/s"] = benchmark::Counter (double (state.iterations ()), benchmark::Counter::kIsRate);
}

/** The writer alone, from UTF-8 names and texts. */
void JsonWriterWrite (benchmark::State& state)
{
	const EventLog& log = events (state.range (0));
	state.SetLabel (label (state.range (0)));
	size_t written = 0;
	for (auto _ : state)
	{
		auto* stream = new BenchmarkStream;
		{
			Core::IO::StreamAdapter adapter (stream);
			// Declared after the adapter it writes to, and therefore destroyed before it.
			Core::Text::Json::Writer writer (&adapter);
			writer.setCompact (true);
			log.replay (writer);
			// Pushes out what the writer still holds before the stream's count is read below.
			writer.flush ();
		}
		written = stream->written;
		stream->release ();
	}
	state.SetBytesProcessed (int64_t (state.iterations ()) * int64_t (written));
	state.counters["documents/s"] = benchmark::Counter (double (state.iterations ()), benchmark::Counter::kIsRate);
}

void RapidJsonWrite (benchmark::State& state)
{
	const EventLog& log = events (state.range (0));
	state.SetLabel (label (state.range (0)));
	size_t written = 0;
	for (auto _ : state)
	{
		rapidjson::StringBuffer buffer;
		rapidjson::Writer<rapidjson::StringBuffer> writer (buffer);
		// One entry per open container, true for an object. The false at the bottom stands for the
		// top level and is never popped, so back is valid throughout.
		std::vector<bool> inObject {false};
		for (const EventLog::Event& e : log.events)
		{
			// RapidJSON wants the key as a call of its own, and only inside an object. For [{"id":
			// 5}] the object gets no key because the array pushed false, then the 5 gets "id"
			// because the object pushed true.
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
				// The log keeps booleans in its integer field, so they are turned back here.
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
		// This output goes to a growing memory buffer instead of a BenchmarkStream, so the time
		// includes storing the text.
		written = buffer.GetSize ();
		benchmark::DoNotOptimize (buffer.GetString ());
	}
	state.SetBytesProcessed (int64_t (state.iterations ()) * int64_t (written));
	state.counters["documents/s"] = benchmark::Counter (double (state.iterations ()), benchmark::Counter::kIsRate);
}

} // namespace

// DenseRange runs each kind from 0 to 3, so JsonParse/1 is the document of numbers.
BENCHMARK (JsonParse)->DenseRange (kSettings, kDenseStrings)->Unit (benchmark::kMillisecond);
BENCHMARK (RapidJsonParse)->DenseRange (kSettings, kDenseStrings)->Unit (benchmark::kMillisecond);
BENCHMARK (JsonReaderParse)->DenseRange (kSettings, kDenseStrings)->Unit (benchmark::kMillisecond);
BENCHMARK (JsonStringify)->DenseRange (kSettings, kDenseStrings)->Unit (benchmark::kMillisecond);
BENCHMARK (RapidJsonWrite)->DenseRange (kSettings, kDenseStrings)->Unit (benchmark::kMillisecond);
BENCHMARK (JsonWriterWrite)->DenseRange (kSettings, kDenseStrings)->Unit (benchmark::kMillisecond);
