// libFuzzer target: preset files of any bytes loaded into a Zelt speaker
// model through a preset list, once with the speaker preset filter and once
// with the developer preset filter, as the inspectors load them.

#include "speaker/app/PresetFilters.h"
#include "speaker/app/PresetList.h"

#include "speaker/SpeakerRootComponent.h"
#include "speaker/ZeltSpeakerComponent.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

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

std::string makeFile ()
{
	char name[] = "/tmp/preset-fuzz-XXXXXX";
	int fd = ::mkstemp (name);
	if (fd < 0)
		return std::string ();
	::close (fd);
	return name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	static ZeltSpeakerComponent* speaker = makeSpeaker ();
	static std::string path = makeFile ();
	if (speaker == nullptr || path.empty () || size > (1u << 20))
		return 0;
	FILE* file = std::fopen (path.c_str (), "wb");
	if (file == nullptr)
		return 0;
	std::fwrite (data, 1, size, file);
	std::fclose (file);

	Url location;
	location.setNativePathUTF8 (path.c_str (), Url::kFile);
	AutoPtr<Object> speakerFilter (new SpeakerPresetFilter);
	AutoPtr<Object> developerFilter (new DeveloperPresetFilter);
	for (Object* filter : {speakerFilter.get (), developerFilter.get ()})
	{
		AutoPtr<PresetList> list (new PresetList);
		list->setFilter (filter);
		list->loadFile (*speaker, location);
	}
	return 0;
}
