// The JSON archive on a memory stream beside the text framework's raw reader
// (into a handler that only counts) and raw writer (fed the same events), on
// a preset-shaped document of 2000 parameters; and a long array, to show
// that loading stays linear.

#include "core/streams/MemoryStreamObject.h"
#include "core/values/String.h"
#include "core/values/Variant.h"
#include "storage/AttributeQueue.h"
#include "storage/Attributes.h"
#include "storage/JsonArchive.h"
#include "text/json/JsonExports.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

using Core::IO::MemoryStreamObject;

namespace {

// Goes through a String, so that the Variant holds a string object rather than the bare character
// pointer.
Variant text (const char* ascii)
{
	String s (ascii);
	return Variant (s.getObject (), true);
}

/** A preset: a header and 2000 parameters, each an object of id, value and flags. */
AutoPtr<Attributes> makePreset (int parameters)
{
	AutoPtr<Attributes> preset (new Attributes);
	preset->setAttribute ("name", text ("Main Hall Evening"));
	preset->setAttribute ("kind", text ("spk"));
	preset->setAttribute ("version", Variant (int64_t (3)));
	// Created without an AutoPtr because kTakeReference below hands this first reference to the
	// preset; releasing it here as well would be one release too many.
	Attributes* device = new Attributes;
	device->setAttribute ("model", text ("ZX-12"));
	device->setAttribute ("firmware", text ("2.4.1"));
	preset->setAttribute ("device", Variant (device->asUnknown ()), IAttributeList::kTakeReference);
	char id[64];
	for (int i = 0; i < parameters; i++)
	{
		Attributes* parameter = new Attributes;
		// Parameter 5 becomes ch1.eq.band01.freq. The names repeat after 384 parameters (0 and 384
		// are both ch0.eq.band00.gain), which does no harm here because the id is a value and not
		// a key.
		snprintf (id, sizeof (id), "ch%d.eq.band%02d.%s", i % 4, (i / 4) % 32, i % 3 == 0 ? "gain" : "freq");
		parameter->setAttribute ("id", text (id));
		// Every fifth value is an integer and the others are reals, so both kinds of number are
		// read and written: parameter 5 holds 35, parameter 1 holds -120.13.
		if (i % 5 == 0)
			parameter->setAttribute ("value", Variant (int64_t (i * 7)));
		else
			parameter->setAttribute ("value", Variant (i * 0.37 - 120.5));
		parameter->setAttribute ("flags", Variant (int64_t (i % 3)));
		// Queues under the same name each time, which is how the list of parameters grows by one
		// object per round.
		preset->queueAttribute ("parameters", Variant (parameter->asUnknown ()), IAttributeList::kTakeReference);
	}
	return preset;
}

// Saves the tree into a new memory stream and rewinds it, so that the caller can read the document
// from its first byte.
AutoPtr<MemoryStreamObject> write (Attributes& tree, uint32_t flags)
{
	AutoPtr<MemoryStreamObject> stream (new MemoryStreamObject);
	JsonArchive archive (stream);
	archive.setFlags (flags);
	archive.writeAttributes ("", tree);
	stream->seek (0, 0);
	return stream;
}

// Made to live on the stack: retain and release keep no count and delete nothing. Each event
// returns the raised counter, which is at least 1 and so converts to true.
class CountingHandler: public IAttributeHandler
{
public:
	int64_t events = 0;
	tresult queryInterface (UIDRef, void** object) override
	{
		*object = nullptr;
		return kNoInterface;
	}
	int32_t retain () override { return 1; }
	int32_t release () override { return 1; }
	bool startObject (const String&) override { return ++events; }
	bool endObject (const String&) override { return ++events; }
	bool startArray (const String&) override { return ++events; }
	bool endArray (const String&) override { return ++events; }
	bool setValue (const String&, const Variant&) override { return ++events; }
	bool setValue (const char*, const Variant&) override { return ++events; }
};

/** Keeps the events of a document, to feed them to the raw writer. */
class EventLog: public CountingHandler
{
public:
	enum Kind
	{
		kStartObject,
		kEndObject,
		kStartArray,
		kEndArray,
		kValue
	};
	// For the four start and end kinds the value stays a default Variant; only kValue fills it.
	struct Event
	{
		Kind kind;
		String key;
		Variant value;
	};
	std::vector<Event> log;

	bool startObject (const String& key) override { return add (kStartObject, key); }
	bool endObject (const String& key) override { return add (kEndObject, key); }
	bool startArray (const String& key) override { return add (kStartArray, key); }
	bool endArray (const String& key) override { return add (kEndArray, key); }
	bool setValue (const String& key, const Variant& value) override { return add (kValue, key, value); }

	// Sends the events in the order they came and leaves the log unchanged, so one log serves all
	// rounds of BM_RawWrite. What the writer returns is ignored.
	void replay (IAttributeHandler& writer) const
	{
		for (const Event& event : log)
			switch (event.kind)
			{
			case kStartObject:
				writer.startObject (event.key);
				break;
			case kEndObject:
				writer.endObject (event.key);
				break;
			case kStartArray:
				writer.startArray (event.key);
				break;
			case kEndArray:
				writer.endArray (event.key);
				break;
			case kValue:
				writer.setValue (event.key, event.value);
				break;
			}
	}

private:
	bool add (Kind kind, const String& key, const Variant& value = Variant ())
	{
		log.push_back ({kind, key, value});
		return true;
	}
};

// Shared by the load, parse and save benchmarks, so that they all deal with the same compact form
// of the document.
constexpr uint32_t kPresetFlags = JsonArchive::kCompact;

/** The same parameters as members of one object, keyed by their ids. */
AutoPtr<Attributes> makeKeyedPreset (int parameters)
{
	AutoPtr<Attributes> preset (new Attributes);
	Attributes* values = new Attributes;
	char id[64];
	for (int i = 0; i < parameters; i++)
	{
		// The index at the end keeps the keys apart, which matters because here the id is the
		// member name: 0 and 384 give ch0.eq.band00.gain0 and ch0.eq.band00.gain384.
		snprintf (id, sizeof (id), "ch%d.eq.band%02d.%s%d", i % 4, (i / 4) % 32, i % 3 == 0 ? "gain" : "freq", i);
		values->setAttribute (id, Variant (i * 0.37 - 120.5));
	}
	preset->setAttribute ("parameters", Variant (values->asUnknown ()), IAttributeList::kTakeReference);
	return preset;
}

using PresetMaker = AutoPtr<Attributes> (*) (int parameters);

// The maker passed in decides the shape of the document; building and saving it happen before the
// timed loop.
void BM_ArchiveLoad (benchmark::State& state, PresetMaker make)
{
	AutoPtr<Attributes> preset (make (2000));
	AutoPtr<MemoryStreamObject> stream (write (*preset, kPresetFlags));
	for (auto _ : state)
	{
		// The round before left the stream at its end, so each one has to rewind first.
		stream->seek (0, 0);
		// A new tree for each round keeps loads from piling up in one; making and releasing it is
		// timed too.
		AutoPtr<Attributes> tree (new Attributes);
		JsonArchive archive (stream);
		if (!archive.readAttributes ("", *tree))
			state.SkipWithError ("read failed");
		benchmark::DoNotOptimize (tree.get ());
	}
	state.SetBytesProcessed (int64_t (state.iterations ()) * stream->getBytesWritten ());
}
BENCHMARK_CAPTURE (BM_ArchiveLoad, preset, makePreset);
BENCHMARK_CAPTURE (BM_ArchiveLoad, keyed, makeKeyedPreset);

// Reads the same bytes as BM_ArchiveLoad, so the gap between the two times is what the archive
// spends on top of parsing, such as building the tree.
void BM_RawParse (benchmark::State& state, PresetMaker make)
{
	AutoPtr<Attributes> preset (make (2000));
	AutoPtr<MemoryStreamObject> stream (write (*preset, kPresetFlags));
	for (auto _ : state)
	{
		stream->seek (0, 0);
		CountingHandler handler;
		if (JsonParse (stream, &handler) != kResultOk)
			state.SkipWithError ("parse failed");
		benchmark::DoNotOptimize (handler.events);
	}
	state.SetBytesProcessed (int64_t (state.iterations ()) * stream->getBytesWritten ());
}
BENCHMARK_CAPTURE (BM_RawParse, preset, makePreset);
BENCHMARK_CAPTURE (BM_RawParse, keyed, makeKeyedPreset);

void BM_ArchiveSave (benchmark::State& state)
{
	AutoPtr<Attributes> preset (makePreset (2000));
	int64_t bytes = 0;
	for (auto _ : state)
	{
		AutoPtr<MemoryStreamObject> stream (new MemoryStreamObject);
		JsonArchive archive (stream);
		archive.setFlags (kPresetFlags);
		archive.writeAttributes ("", *preset);
		// Copied out because the stream ends with the round. Each round saves the same tree, so
		// the last size stands for all of them.
		bytes = stream->getBytesWritten ();
	}
	state.SetBytesProcessed (int64_t (state.iterations ()) * bytes);
}
BENCHMARK (BM_ArchiveSave);

void BM_RawWrite (benchmark::State& state)
{
	AutoPtr<Attributes> preset (makePreset (2000));
	AutoPtr<MemoryStreamObject> document (write (*preset, kPresetFlags));
	EventLog events;
	// The log is recorded once from the saved preset, so the raw writer is fed the events of the
	// very document that the archive writes.
	JsonParse (document, &events);
	int64_t bytes = 0;
	for (auto _ : state)
	{
		AutoPtr<MemoryStreamObject> stream (new MemoryStreamObject);
		{
			// The inner scope ends the writer before the byte count is read, so output it delivers
			// only on release is counted as well.
			AutoPtr<IAttributeHandler> writer (JsonStringify (stream, 1));
			events.replay (*writer);
		}
		bytes = stream->getBytesWritten ();
	}
	state.SetBytesProcessed (int64_t (state.iterations ()) * bytes);
}
BENCHMARK (BM_RawWrite);

/** {"a": [0, 1, ..., n-1]} loaded through the archive. */
void BM_ArrayLoad (benchmark::State& state)
{
	AutoPtr<MemoryStreamObject> stream (new MemoryStreamObject);
	std::string document = "{\"a\": [";
	// The first element gets no comma: a range of 3 gives {"a": [0,1,2]}.
	for (int64_t i = 0; i < state.range (0); i++)
		document += (i ? "," : "") + std::to_string (i);
	document += "]}";
	// Writing leaves the position at the end, so even the first round depends on the seek in the
	// loop.
	stream->write (document.data (), int32_t (document.size ()));
	for (auto _ : state)
	{
		stream->seek (0, 0);
		AutoPtr<Attributes> tree (new Attributes);
		JsonArchive archive (stream);
		archive.readAttributes ("", *tree);
		benchmark::DoNotOptimize (tree.get ());
	}
	state.SetComplexityN (state.range (0));
}
// Runs 1000, 10000 and 100000 elements; Complexity without an argument lets the library pick the
// curve that fits the times best.
BENCHMARK (BM_ArrayLoad)->RangeMultiplier (10)->Range (1000, 100000)->Complexity ();

} // namespace
