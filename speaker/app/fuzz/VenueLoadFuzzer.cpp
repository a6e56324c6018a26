// libFuzzer target: venue documents come from other people. Any bytes are
// read as a venue document into a fresh venue (rooms, groups, positions and
// stored speaker settings) and the venue is written again: wrong value kinds,
// huge texts, many rooms and positions, duplicate speaker ids, deep nesting
// and "__typeid" keys must be read by the document's rules or ignored.

#include "speaker/app/SpeakerNetworkManager.h"
#include "speaker/app/Venue.h"

#include "speaker/SpeakerRootComponent.h"

#include "core/streams/MemoryStreamObject.h"
#include "storage/JsonArchive.h"

#include <cstddef>
#include <cstdint>

namespace {

bool prepare ()
{
	if (!SpeakerRootComponent::loadComponentDefinitions ())
		return false;
	// The speaker list the venue binds to, never started: no speaker is on it.
	SpeakerNetworkManager::instance ();
	return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	static bool ready = prepare ();
	if (!ready || size > (1u << 20))
		return 0;
	AutoPtr<Core::IO::MemoryStreamObject> stream (new Core::IO::MemoryStreamObject (8192));
	stream->write (data, int32_t (size));
	stream->seek (0, IStream::kSeekSet);
	AutoPtr<Venue> venue (new Venue);
	{
		JsonArchive archive (stream);
		archive.loadObject (CString (), *venue);
	}
	AutoPtr<Core::IO::MemoryStreamObject> out (new Core::IO::MemoryStreamObject (8192));
	{
		JsonArchive archive (out);
		archive.setFlags (JsonArchive::kCompact);
		archive.saveObject (CString (), *venue);
	}
	venue->terminate ();
	return 0;
}
