// Fuzzes the JSON reader: no input may crash, hang or allocate without bound,
// and a document it reads, written again by the JSON writer, must read back
// into the same events. The input's bytes written as a key and a text must
// read back too (as well-formed UTF-8).

#include "FuzzSupport.h"
#include "json/JsonReader.h"
#include "json/JsonWriter.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	Fuzz::checkAnyBytesReadBack (
		data, size,
		[size] (Fuzz::MemoryStream& output, auto events) {
			Core::IO::StreamAdapter adapter (&output);
			Core::Text::Json::Writer writer (&adapter);
			writer.setCompact (size % 2 == 0);
			events (writer);
			writer.flush ();
		},
		[] (Fuzz::MemoryStream& output, Fuzz::EventLog& log) {
			Core::IO::StreamAdapter adapter (&output);
			return Core::Text::Json::Reader (adapter, log).parse ();
		});

	AutoPtr<Fuzz::MemoryStream> input (new Fuzz::MemoryStream (data, size));
	Fuzz::EventLog first;
	bool ok;
	{
		Core::IO::StreamAdapter adapter (input);
		Core::Text::Json::Reader reader (adapter, first);
		ok = reader.parse ();
	}
	// Non-finite reals are written as null, so they do not come back as such.
	if (!ok || first.sawNonFinite)
		return 0;

	AutoPtr<Fuzz::MemoryStream> output (new Fuzz::MemoryStream (nullptr, 0));
	{
		Core::IO::StreamAdapter adapter (output);
		Core::Text::Json::Writer writer (&adapter);
		writer.setCompact (size % 2 == 0);
		first.replay (writer);
		if (!writer.flush ())
			std::abort ();
	}
	Fuzz::EventLog second;
	Core::IO::StreamAdapter adapter (output);
	Core::Text::Json::Reader reader (adapter, second);
	if (!reader.parse () || !(first.events == second.events))
		std::abort ();
	return 0;
}
