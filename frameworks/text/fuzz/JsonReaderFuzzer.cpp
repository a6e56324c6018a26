// Fuzzes the JSON reader: no input may crash, hang or allocate without bound,
// and a document it reads, written again by the JSON writer, must read back
// into the same events. The input's bytes written as a key and a text must
// read back too (as well-formed UTF-8). Read in short pieces (so that every
// token may be split by a block end), with or without its texts taken as
// UTF-16 units, the input must give the same events.

#include "FuzzSupport.h"
#include "json/JsonReader.h"
#include "json/JsonWriter.h"

namespace {

/** Gives its bytes in reads of at most a few bytes. */
class ShortReadStream: public Fuzz::MemoryStream
{
public:
	ShortReadStream (const uint8_t* data, size_t size, int32_t piece)
	: MemoryStream (data, size),
	  piece (piece)
	{}
	int32_t read (void* buffer, int32_t size) override
	{
		return MemoryStream::read (buffer, size < piece ? size : piece);
	}
	int32_t piece;
};

} // namespace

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
	{
		AutoPtr<ShortReadStream> pieces (new ShortReadStream (data, size, size > 0 ? 1 + data[0] % 5 : 1));
		Fuzz::EventLog split;
		Fuzz::UnitsToBytes units (split);
		Core::IO::StreamAdapter adapter (pieces);
		const bool asUnits = size > 0 && (data[0] & 0x10) != 0;
		if (Core::Text::Json::Reader (adapter, split, nullptr, asUnits ? &units : nullptr).parse () != ok ||
		    !(split.events == first.events))
			std::abort ();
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
