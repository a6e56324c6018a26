// The event codec and the coalescing queue: decoding a small parameter value
// event and releasing it, and posting distinct parameters to a queue and
// draining it (per post, the cost must not grow with the queue's length:
// compare the items per second across the lengths).

#include "devicenet/ZqEvents.h"
#include "events/EventFactory.h"
#include "queue/EventQueue.h"
#include "queue/MeterMergeTable.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

using namespace ZQ;

namespace {

ParamValueEvent parameter (int index)
{
	EventObject* e = EventFactory::instance ().create (ParamValueEvent::kType);
	ParamValueEvent record = *static_cast<ParamValueEvent*> (e->record ());
	e->release ();
	record.a = 101;
	record.b = 102;
	std::snprintf (record.path, sizeof (record.path), "/speaker/%d/channel/%d/gain", index / 16, index % 16);
	record.value = 0.5f;
	return record;
}

void EventDecodeRelease (benchmark::State& state)
{
	uint8_t payload[256];
	ParamValueEvent record = parameter (7);
	int32_t length = EventFactory::instance ().writeEvent (payload, sizeof (payload), record);
	for (auto _ : state)
	{
		EventObject* event = EventFactory::instance ().readEvent (payload, length);
		if (event == nullptr)
		{
			state.SkipWithError ("not read");
			break;
		}
		event->release ();
	}
	state.SetItemsProcessed (int64_t (state.iterations ()));
}

/** Posts count distinct parameters (rounds times each, the later rounds
    absorbed by the waiting events), then drains the queue. */
void postAndDrain (benchmark::State& state, int rounds)
{
	const int count = int (state.range (0));
	std::vector<ParamValueEvent> records;
	for (int i = 0; i < count; i++)
		records.push_back (parameter (i));
	EventQueue queue;
	MeterMergeTable modes;
	for (auto _ : state)
	{
		for (int round = 0; round < rounds; round++)
			for (const ParamValueEvent& r : records)
				if (!queue.coalesce (r, modes))
					queue.append (EventFactory::instance ().clone (r));
		while (EventObject* e = queue.pop ())
			e->release ();
	}
	state.SetItemsProcessed (int64_t (state.iterations ()) * count * rounds);
}

void QueuePostDrain (benchmark::State& state)
{
	postAndDrain (state, 1);
}

void QueuePostTwiceDrain (benchmark::State& state)
{
	postAndDrain (state, 2);
}

} // namespace

BENCHMARK (EventDecodeRelease);
BENCHMARK (QueuePostDrain)->Arg (500)->Arg (2000)->Arg (8000)->Arg (100000)->Unit (benchmark::kMicrosecond);
BENCHMARK (QueuePostTwiceDrain)->Arg (2000)->Unit (benchmark::kMicrosecond);
