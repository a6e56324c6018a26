#pragma once
// Runs the JSON and UBJSON readers and writers on bytes in memory.

#include "json/BinaryReader.h"
#include "json/BinaryWriter.h"
#include "json/JsonReader.h"
#include "json/JsonWriter.h"
#include "fuzz/FuzzSupport.h"

#include "EventListing.h"
#include "MemoryTestStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace JsonTestSupport {

struct ParseResult
{
	bool ok;
	std::string listing;
	std::vector<std::string> messages;
};

class MessageSink: public Core::Text::Json::ErrorSink
{
public:
	std::vector<std::string> messages;
	void report (int64_t, const char* message) override { messages.push_back (message); }
};

/** Reads the text with the JSON reader. The same text is read a second time
    with its texts taken as UTF-16 units; the two readings must agree. */
inline ParseResult parseJson (const std::string& text, size_t maxRead = SIZE_MAX)
{
	ParseResult results[2];
	for (int asUnits = 0; asUnits < 2; asUnits++)
	{
		AutoPtr<MemoryTestStream> stream (new MemoryTestStream (text));
		stream->maxRead = maxRead;
		Core::IO::StreamAdapter adapter (stream);
		EventListing::Recorder recorder;
		Fuzz::UnitsToBytes units (recorder);
		MessageSink sink;
		auto* reader = new Core::Text::Json::Reader (adapter, recorder, &sink, asUnits ? &units : nullptr);
		bool ok = reader->parse ();
		delete reader;
		results[asUnits] = {ok, recorder.listing, sink.messages};
	}
	EXPECT_EQ (results[1].ok, results[0].ok) << "read as units";
	EXPECT_EQ (results[1].listing, results[0].listing) << "read as units";
	EXPECT_EQ (results[1].messages, results[0].messages) << "read as units";
	return results[0];
}

inline ParseResult parseUBJson (const std::string& bytes)
{
	AutoPtr<MemoryTestStream> stream (new MemoryTestStream (bytes));
	EventListing::Recorder recorder;
	MessageSink sink;
	auto* reader = new Core::Text::Json::BinaryReader (stream, recorder, &sink);
	bool ok = reader->parse ();
	delete reader;
	return {ok, recorder.listing, sink.messages};
}

/** Replays a listing into the JSON writer and answers the text. */
inline std::string writeJson (const std::string& listing, bool compact = false)
{
	AutoPtr<MemoryTestStream> stream (new MemoryTestStream);
	{
		Core::IO::StreamAdapter adapter (stream);
		auto* writer = new Core::Text::Json::Writer (&adapter);
		writer->setCompact (compact);
		EventListing::replay (listing, *writer);
		writer->flush ();
		delete writer;
	}
	return stream->data;
}

inline std::string writeUBJson (const std::string& listing, bool doublePrecision = true)
{
	AutoPtr<MemoryTestStream> stream (new MemoryTestStream);
	Core::Text::Json::BinaryWriter writer (stream, doublePrecision);
	EventListing::replay (listing, writer);
	return stream->data;
}

/** Listing lines, for building expected listings: line ("i", "a", "1"). */
inline std::string line (const char* kind, const char* name, const std::string& value = {})
{
	std::string result = std::string (kind) + " " + EventListing::hex (name);
	if (!value.empty ())
		result += " " + value;
	return result + "\n";
}

} // namespace JsonTestSupport
