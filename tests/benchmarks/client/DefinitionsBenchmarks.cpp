// The speaker definitions against their goals (no peer): loading
// "tolvadefs.xml" with its include (goal 10 ms); building one Zelt speaker
// tree from it (goal 10 ms) and the tree of the variant with 2000 device
// parameters (goal 10 ms); building 64 Zelt trees (goal 0.5 s). Each built
// tree is destroyed inside the timed loop.

#include "client/RemoteComponent.h"
#include "client/UniversalComponentBuilder.h"
#include "storage/Url.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

/** The source tree, found from this file's own path. */
const std::string kSourceDir = [] {
	std::string file = __FILE__;
	return file.substr (0, file.rfind ("/tests/benchmarks/"));
}();
const std::string kResources = kSourceDir + "/speaker/model/resources";

Url fileUrl (const std::string& path)
{
	Url url;
	url.setNativePathUTF8 (path.c_str (), Url::kFile);
	return url;
}

/** The definitions with 2000 device parameters per speaker, written once beside a copy of the included files. */
const std::string& largeDefinitions ()
{
	static const std::string path = [] {
		std::string folder = "/tmp/zqdefs-bench-" + std::to_string (getpid ());
		std::string large = folder + "/tolvadefs-2000.xml";
		std::string command =
			"mkdir -p " + folder + " && cp " + kResources + "/*.xml " + folder + " && /usr/bin/python3 -B " +
			kSourceDir + "/tests/definitions/make_large_definitions.py " + folder + "/tolvadefs.xml " + large + " 2000";
		return std::system (command.c_str ()) == 0 ? large : std::string ();
	}();
	return path;
}

AutoPtr<UniversalComponentBuilder> loadedBuilder (const std::string& file)
{
	AutoPtr<UniversalComponentBuilder> builder (new UniversalComponentBuilder);
	Url url = fileUrl (file);
	if (!builder->loadModelFromUrl (url))
		return AutoPtr<UniversalComponentBuilder> ();
	return builder;
}

int32_t countParameters (UniversalComponent& component)
{
	int32_t count = component.countParameters ();
	for (int32_t i = 0; i < component.countChildren (); i++)
		if (auto* child = unknownCast<UniversalComponent> (component.getChild (i)))
			count += countParameters (*child);
	return count;
}

void LoadDefinitions (benchmark::State& state)
{
	const std::string file = state.range (0) ? largeDefinitions () : kResources + "/tolvadefs.xml";
	for (auto _ : state)
	{
		AutoPtr<ComponentModel> model (new ComponentModel);
		Url url = fileUrl (file);
		if (!model->load (url))
		{
			state.SkipWithError ("the definitions do not load");
			break;
		}
	}
}
BENCHMARK (LoadDefinitions)->Arg (0)->Arg (1)->ArgName ("large")->Unit (benchmark::kMillisecond);

void BuildSpeakerTree (benchmark::State& state)
{
	auto builder = loadedBuilder (state.range (0) ? largeDefinitions () : kResources + "/tolvadefs.xml");
	if (!builder)
	{
		state.SkipWithError ("the definitions do not load");
		return;
	}
	int32_t parameters = 0;
	for (auto _ : state)
	{
		AutoPtr<RemoteComponent> speaker (new RemoteComponent (String ("Speaker")));
		builder->buildFromTemplate (static_cast<IObject*> (speaker.get ()), "ZeltSpeaker",
		                            RemoteComponent::classRecord);
		parameters = countParameters (*speaker);
	}
	state.counters["parameters"] = parameters;
}
BENCHMARK (BuildSpeakerTree)->Arg (0)->Arg (1)->ArgName ("large")->Unit (benchmark::kMillisecond);

void Build64SpeakerTrees (benchmark::State& state)
{
	auto builder = loadedBuilder (kResources + "/tolvadefs.xml");
	if (!builder)
	{
		state.SkipWithError ("the definitions do not load");
		return;
	}
	for (auto _ : state)
	{
		std::vector<AutoPtr<RemoteComponent>> speakers;
		for (int i = 0; i < 64; i++)
		{
			speakers.emplace_back (new RemoteComponent (String ("Speaker")));
			builder->buildFromTemplate (static_cast<IObject*> (speakers.back ().get ()), "ZeltSpeaker",
			                            RemoteComponent::classRecord);
		}
	}
}
BENCHMARK (Build64SpeakerTrees)->Unit (benchmark::kMillisecond);

} // namespace
