// libFuzzer target: stored speaker settings come back from venue files and
// presets. Any bytes are read as JSON into an attribute tree (whatever the
// reader took stays) and restored into a Zelt speaker model through the
// settings filter: unknown keys, values of the wrong kind, huge texts and
// deep nesting must be taken or ignored without harm.

#include "speaker/SpeakerComponent.h"
#include "speaker/SpeakerRootComponent.h"
#include "speaker/ZeltSpeakerComponent.h"

#include "core/streams/MemoryStreamObject.h"
#include "storage/Attributes.h"
#include "storage/JsonArchive.h"

#include <cstddef>
#include <cstdint>

namespace {

ZeltSpeakerComponent* makeSpeaker ()
{
	if (!SpeakerRootComponent::loadComponentDefinitions ())
		return nullptr;
	// Without a device root above it, no change leaves the model.
	auto* speaker = new ZeltSpeakerComponent ("ZeltJ6Speaker");
	speaker->initialize (nullptr);
	return speaker;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	static ZeltSpeakerComponent* speaker = makeSpeaker ();
	if (speaker == nullptr || size > (1u << 20))
		return 0;
	AutoPtr<Core::IO::MemoryStreamObject> stream (new Core::IO::MemoryStreamObject (8192));
	stream->write (data, int32_t (size));
	stream->seek (0, IStream::kSeekSet);
	JsonArchive archive (stream);
	AutoPtr<Attributes> tree (new Attributes);
	archive.readAttributes (CString (), *tree);
	SpeakerComponent::restoreSettings (*speaker, *tree);
	return 0;
}
