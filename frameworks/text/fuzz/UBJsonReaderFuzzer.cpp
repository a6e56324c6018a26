// Fuzzes the UBJSON reader: no input may crash, hang or allocate without
// bound, and a document it reads, written again by the UBJSON writer with
// double precision, must read back into the same events. The input's bytes
// written as a key and a text must read back too (as well-formed UTF-8).

#include "FuzzSupport.h"
#include "json/BinaryReader.h"
#include "json/BinaryWriter.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	Fuzz::checkAnyBytesReadBack (
		data, size,
		[] (Fuzz::MemoryStream& output, auto events) {
			Core::Text::Json::BinaryWriter writer (&output, true);
			events (writer);
		},
		[] (Fuzz::MemoryStream& output, Fuzz::EventLog& log) {
			return Core::Text::Json::BinaryReader (&output, log).parse ();
		});

	AutoPtr<Fuzz::MemoryStream> input (new Fuzz::MemoryStream (data, size));
	Fuzz::EventLog first;
	bool ok;
	{
		Core::Text::Json::BinaryReader reader (input, first);
		ok = reader.parse ();
	}
	if (!ok || first.sawNonFinite)
		return 0;

	AutoPtr<Fuzz::MemoryStream> output (new Fuzz::MemoryStream (nullptr, 0));
	{
		Core::Text::Json::BinaryWriter writer (output, true);
		first.replay (writer);
	}
	Fuzz::EventLog second;
	Core::Text::Json::BinaryReader reader (output, second);
	if (!reader.parse () || !(first.events == second.events))
		std::abort ();
	return 0;
}
