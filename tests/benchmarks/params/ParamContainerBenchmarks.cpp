// A component's 2000 parameters of mixed kinds as a device synchronization
// meets them: each found by name and set to a position without update, then
// one pump of the signal handler; and the container's values stored, written
// as JSON to memory, read back and restored, beside the archive round trip of
// the same attributes alone.

#include "params/IListParam.h"
#include "params/ParamContainer.h"

#include "core/streams/MemoryStreamObject.h"
#include "core/values/CString.h"
#include "core/values/Variant.h"
#include "platform/system/SignalHandler.h"
#include "storage/Attributes.h"
#include "storage/JsonArchive.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

using Core::IO::MemoryStreamObject;

namespace {

constexpr int kParamCount = 2000;

/** Floats, integers, toggles, lists and scroll parameters in turn, named as a
    device names them, every one storable. */
AutoPtr<ParamContainer> makeContainer (std::vector<MutableCString>& names)
{
	AutoPtr<ParamContainer> container (new ParamContainer);
	for (int i = 0; i < kParamCount; i++)
	{
		char name[64];
		std::snprintf (name, sizeof (name), "block%d/param%d", i / 16, i % 16);
		IParameter* param = nullptr;
		switch (i % 5)
		{
		case 0:
			param = container->addFloat (name, uint32_t (i), -80., 12.);
			break;
		case 1:
			param = container->addInteger (0, 1000, name, uint32_t (i));
			break;
		case 2:
			param = container->addParam (name, uint32_t (i));
			break;
		case 3:
		{
			param = container->addList (name, uint32_t (i));
			AutoPtr<IListParam> list = queryAs<IListParam> (param);
			for (int j = 0; j < 8; j++)
				list->addValue (Variant (int64_t (j)), -1);
			break;
		}
		default:
			param = container->addScroll (name, uint32_t (i));
			break;
		}
		param->setFlag (IParameter::kStorable, true);
		names.emplace_back (name);
	}
	return container;
}

void DeviceSynchronizationByName (benchmark::State& state)
{
	std::vector<MutableCString> names;
	AutoPtr<ParamContainer> container = makeContainer (names);
	float positions[] = {0.25f, 0.75f};
	int round = 0;
	for (auto _ : state)
	{
		float position = positions[round++ & 1];
		for (const MutableCString& name : names)
			if (IParameter* param = container->lookup (name))
				param->setNormalized (position, false);
		GetSignalHandler ()->processPending ();
	}
	state.SetItemsProcessed (state.iterations () * kParamCount);
}
BENCHMARK (DeviceSynchronizationByName)->Unit (benchmark::kMillisecond);

/** The JSON text of the list, on a memory stream. */
AutoPtr<MemoryStreamObject> write (Attributes& list)
{
	AutoPtr<MemoryStreamObject> stream (new MemoryStreamObject);
	JsonArchive archive (stream);
	archive.writeAttributes ("Preset", list);
	stream->seek (0, 0);
	return stream;
}

void read (MemoryStreamObject& stream, Attributes& list)
{
	JsonArchive archive (&stream);
	archive.readAttributes ("Preset", list);
}

void StoreWriteReadRestore (benchmark::State& state)
{
	std::vector<MutableCString> names;
	AutoPtr<ParamContainer> container = makeContainer (names);
	for (auto _ : state)
	{
		AutoPtr<Attributes> stored (new Attributes);
		container->storeParams (*stored, true);
		AutoPtr<MemoryStreamObject> stream = write (*stored);
		AutoPtr<Attributes> loaded (new Attributes);
		read (*stream, *loaded);
		container->restoreParams (*loaded, true, false);
	}
	GetSignalHandler ()->processPending ();
}
BENCHMARK (StoreWriteReadRestore)->Unit (benchmark::kMillisecond);

void WriteReadAttributesAlone (benchmark::State& state)
{
	std::vector<MutableCString> names;
	AutoPtr<ParamContainer> container = makeContainer (names);
	AutoPtr<Attributes> stored (new Attributes);
	container->storeParams (*stored, true);
	for (auto _ : state)
	{
		AutoPtr<MemoryStreamObject> stream = write (*stored);
		AutoPtr<Attributes> loaded (new Attributes);
		read (*stream, *loaded);
		benchmark::DoNotOptimize (loaded->countAttributes ());
	}
}
BENCHMARK (WriteReadAttributesAlone)->Unit (benchmark::kMillisecond);

} // namespace

namespace {

void StoreParamsAlone (benchmark::State& state)
{
	std::vector<MutableCString> names;
	AutoPtr<ParamContainer> container = makeContainer (names);
	for (auto _ : state)
	{
		AutoPtr<Attributes> stored (new Attributes);
		container->storeParams (*stored, true);
	}
}
BENCHMARK (StoreParamsAlone)->Unit (benchmark::kMillisecond);

void RestoreParamsAlone (benchmark::State& state)
{
	std::vector<MutableCString> names;
	AutoPtr<ParamContainer> container = makeContainer (names);
	AutoPtr<Attributes> stored (new Attributes);
	container->storeParams (*stored, true);
	for (auto _ : state)
		container->restoreParams (*stored, true, false);
}
BENCHMARK (RestoreParamsAlone)->Unit (benchmark::kMillisecond);

} // namespace

namespace {

/** A device's parameters built one by one as a mirrored tree builds them: a
    lookup of the name first (is it there already?), then a new parameter of
    that name is added. The list's index follows each addition and is not
    made anew for the renames of the parameters being created. */
void BuildWithLookupBeforeEachAdd (benchmark::State& state)
{
	const int count = int (state.range (0));
	std::vector<MutableCString> names;
	for (int i = 0; i < count; i++)
	{
		char name[64];
		std::snprintf (name, sizeof (name), "block%d/param%d", i / 16, i % 16);
		names.emplace_back (name);
	}
	for (auto _ : state)
	{
		AutoPtr<ParamContainer> container (new ParamContainer);
		for (int i = 0; i < count; i++)
			if (container->lookup (names[size_t (i)]) == nullptr)
				container->addFloat (names[size_t (i)], uint32_t (i), 0., 1.);
		benchmark::DoNotOptimize (container->count ());
	}
	state.SetItemsProcessed (state.iterations () * count);
}
BENCHMARK (BuildWithLookupBeforeEachAdd)->Arg (8000)->Unit (benchmark::kMillisecond);

} // namespace
