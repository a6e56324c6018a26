/*
 * Checks how a waiting event absorbs a newer record instead of letting the queue grow, and when
 * both must be kept. Records are built by makeRecord, param and meterFrame, offered to a
 * TestQueue, and read back through popAll, where position and content show what was merged into
 * what. Merging updates the older event in place, so it keeps its position in the queue. Meter
 * frames and short MIDI messages also depend on the MeterMergeTable passed to coalesce. The last
 * two tests go through QueuedEndpoint, which adds copying, ownership of passed events and use from
 * several threads.
 */
#include "EventTestSupport.h"
#include "queue/EventQueue.h"
#include "queue/MeterMergeTable.h"
#include "queue/MidiMergeHandler.h"
#include "queue/QueuedEndpoint.h"
#include "devicenet/ZQResult.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

/** A queue that is emptied (and its events released) when the test ends. */
struct TestQueue: EventQueue
{
	// Passed to every coalesce call, so a test can change modes or the MIDI handler between two
	// offers.
	MeterMergeTable modes;

	/** Queues a copy of the record unless a waiting event absorbs it. */
	bool offer (const ZqEventRecord& record)
	{
		// Coalescing has to come first: once the record's own copy were appended, it could be
		// found as the waiting event. The result is true when the record was queued and false when
		// it was absorbed.
		if (coalesce (record, modes))
			return false;
		append (EventFactory::instance ().clone (record));
		return true;
	}

	// Empties the queue from the front, so index 0 is the oldest event. The handles take over the
	// events and release them when the vector goes away.
	std::vector<EventHandle> popAll ()
	{
		std::vector<EventHandle> events;
		while (EventObject* e = pop ())
			events.emplace_back (e);
		return events;
	}
};

// Builds a record by value from a freshly created event, so that its header and defaults are those
// the factory sets. The copy is taken before the handle releases the event at the end of the
// function.
template<class R>
R makeRecord (uint32_t a = 1, uint32_t b = 2)
{
	EventHandle e (EventFactory::instance ().create (R::kType));
	R record = *static_cast<R*> (e->record ());
	record.a = a;
	record.b = b;
	return record;
}

// Makes a parameter record with a = 1 and the given b, which together with type and path decide
// whether two records merge. The path is copied without a length check and must fit the record's
// array.
template<class R>
R param (const char* path, uint32_t b = 2)
{
	R r = makeRecord<R> (1, b);
	std::strcpy (r.path, path);
	return r;
}

// Builds a frame with a single group that covers all its values. The number of values and the
// group's target form the shape that the merge tests vary; the list must fit the record's value
// array.
MeterBytesEvent meterFrame (uint32_t meterId, std::initializer_list<uint8_t> values, uint16_t groupTarget = 1)
{
	MeterBytesEvent r = makeRecord<MeterBytesEvent> ();
	r.meterId = meterId;
	r.valueCount = uint16_t (values.size ());
	int i = 0;
	for (uint8_t v : values)
		r.values[i++] = v;
	r.groupCount = 1;
	r.groups[0] = {groupTarget, 0, r.valueCount};
	return r;
}

} // namespace

TEST (EventQueue, AppendsAndPopsInOrderAndClearReleasesEverything)
{
	EventQueue queue;
	EXPECT_TRUE (queue.isEmpty ());
	EXPECT_EQ (queue.pop (), nullptr);
	EventObject* events[3];
	for (auto& e : events)
	{
		e = EventFactory::instance ().create (KeepAliveEvent::kType);
		queue.append (e);
	}
	EXPECT_FALSE (queue.isEmpty ());
	EventObject* first = queue.pop ();
	EXPECT_EQ (first, events[0]);
	// A popped event must carry no links into the queue, neither to the next event nor to the next
	// one with its key, since the queue may release those events while the caller still holds this
	// one.
	EXPECT_EQ (first->next, nullptr);
	EXPECT_EQ (first->nextSameKey, nullptr);
	first->release ();
	queue.clear ();
	EXPECT_TRUE (queue.isEmpty ());
	// The queue can be used again after it was emptied.
	queue.append (EventFactory::instance ().create (KeepAliveEvent::kType));
	EXPECT_FALSE (queue.isEmpty ());
}

TEST (EventQueue, ParameterEventsMergeByTypeEndpointsAndPath)
{
	TestQueue q;

	// PV: flags and value of the later event.
	ParamValueEvent pv = param<ParamValueEvent> ("a/gain");
	pv.value = 0.25f;
	EXPECT_TRUE (q.offer (pv));
	// The same local record is changed and offered again; this works because the queue holds a
	// clone and not the record itself.
	pv.value = 0.5f;
	pv.flags = 4;
	EXPECT_FALSE (q.offer (pv));

	// A different B or path keeps both.
	ParamValueEvent otherTarget = param<ParamValueEvent> ("a/gain", 3);
	EXPECT_TRUE (q.offer (otherTarget));
	EXPECT_TRUE (q.offer (param<ParamValueEvent> ("a/mute")));

	// PI steps add up.
	ParamIncrementEvent pi = param<ParamIncrementEvent> ("a/step");
	pi.step = 3;
	EXPECT_TRUE (q.offer (pi));
	pi.step = -1;
	pi.flags = 9;
	EXPECT_FALSE (q.offer (pi));

	// PC takes the colour and keeps its flags.
	ParamColorEvent pc = param<ParamColorEvent> ("a/colour");
	pc.flags = 1;
	pc.color = 0xFF0000;
	EXPECT_TRUE (q.offer (pc));
	pc.flags = 2;
	pc.color = 0x00FF00;
	EXPECT_FALSE (q.offer (pc));

	// PR takes every range value and both names.
	ParamRangeEvent pr = param<ParamRangeEvent> ("a/range");
	EXPECT_TRUE (q.offer (pr));
	pr.value = 0.1f;
	pr.minimum = -10;
	pr.maximum = 10;
	pr.mid = 1;
	pr.defaultValue = 2;
	pr.flags = 5;
	std::strcpy (pr.curveName, "log");
	std::strcpy (pr.unitName, "dB");
	EXPECT_FALSE (q.offer (pr));

	// PE is never merged.
	ParamEditEvent pe = param<ParamEditEvent> ("a/gain");
	EXPECT_TRUE (q.offer (pe));
	EXPECT_TRUE (q.offer (pe));

	auto events = q.popAll ();
	// Thirteen offers leave eight events: three PV, then one each of PI, PC and PR, and two PE.
	// The indexes below follow the order of the first offers, as absorbed records add no entry.
	ASSERT_EQ (events.size (), 8u);
	EXPECT_EQ (recordOf<ParamValueEvent> (events[0]).value, 0.5f);
	EXPECT_EQ (recordOf<ParamValueEvent> (events[0]).flags, 4);
	EXPECT_EQ (recordOf<ParamValueEvent> (events[1]).b, 3u);
	// 3 + (-1) = 2. The flags stay at the first event's 0, although the absorbed record carried 9.
	EXPECT_EQ (recordOf<ParamIncrementEvent> (events[3]).step, 2);
	EXPECT_EQ (recordOf<ParamIncrementEvent> (events[3]).flags, 0);
	EXPECT_EQ (recordOf<ParamColorEvent> (events[4]).color, 0x00FF00u);
	EXPECT_EQ (recordOf<ParamColorEvent> (events[4]).flags, 1);
	auto& range = recordOf<ParamRangeEvent> (events[5]);
	EXPECT_EQ (range.minimum, -10.0f);
	EXPECT_EQ (range.maximum, 10.0f);
	EXPECT_EQ (range.defaultValue, 2.0f);
	EXPECT_EQ (range.flags, 5);
	EXPECT_STREQ (range.curveName, "log");
	EXPECT_STREQ (range.unitName, "dB");
}

TEST (EventQueue, ManyWaitingKeysEachFindTheirOwnEventInQueueOrder)
{
	// More keys than the index has slots: keys share slots, and a popped
	// event leaves its slot so that the next post of its key is queued anew.
	TestQueue q;
	constexpr int kCount = 3000;
	char path[64];
	for (int round = 0; round < 2; round++)
		for (int i = 0; i < kCount; i++)
		{
			std::snprintf (path, sizeof (path), "p/%d", i);
			ParamValueEvent pv = param<ParamValueEvent> (path);
			pv.value = float (round * kCount + i);
			// The first round queues every key and the second must find each one waiting. A mix-up
			// between keys that share a slot would leave a wrong value, which the pops below
			// compare with 3000 + i.
			EXPECT_EQ (q.offer (pv), round == 0) << i;
		}
	for (int i = 0; i < kCount / 2; i++)
	{
		EventHandle e (q.pop ());
		ASSERT_NE (e, nullptr);
		auto& r = recordOf<ParamValueEvent> (e);
		std::snprintf (path, sizeof (path), "p/%d", i);
		EXPECT_STREQ (r.path, path);
		EXPECT_EQ (r.value, float (kCount + i));
	}
	// p/0 was popped in the loop above, so it is queued again at the tail, while p/2999 still
	// waits and absorbs its record. That leaves 1500 + 1 events, with p/0 last.
	ParamValueEvent again = param<ParamValueEvent> ("p/0");
	EXPECT_TRUE (q.offer (again));
	again = param<ParamValueEvent> ("p/2999");
	EXPECT_FALSE (q.offer (again));
	auto rest = q.popAll ();
	ASSERT_EQ (rest.size (), size_t (kCount / 2 + 1));
	EXPECT_STREQ (recordOf<ParamValueEvent> (rest.back ()).path, "p/0");
}

TEST (EventQueue, TheIndexGrowsWithWaitingEventsAndStartsOverWhenDrained)
{
	// Enough keys that the index grows well past the size it keeps once the
	// queue runs empty; pops between posts change nothing about which event
	// a record finds, and a drained queue indexes its next events afresh.
	TestQueue q;
	constexpr int kCount = 20000;
	char path[64];
	for (int cycle = 0; cycle < 2; cycle++)
	{
		for (int i = 0; i < kCount; i++)
		{
			std::snprintf (path, sizeof (path), "k/%d", i);
			ASSERT_TRUE (q.offer (param<ParamValueEvent> (path))) << i;
			// The temporary handle releases the popped event at once. One pop per 1000 offers
			// makes 20 in a cycle, which removes k/0 to k/19.
			if (i % 1000 == 999)
				EventHandle (q.pop ());
		}
		// Events 0..kCount/1000-1 were popped; the others absorb posts.
		for (int i = 0; i < kCount; i += 7)
		{
			std::snprintf (path, sizeof (path), "k/%d", i);
			ParamValueEvent pv = param<ParamValueEvent> (path);
			pv.value = float (i);
			// Only keys below 20 were popped, so 0, 7 and 14 are queued anew, and every later
			// multiple of 7 is absorbed.
			EXPECT_EQ (q.offer (pv), i < kCount / 1000) << i;
		}
		auto events = q.popAll ();
		// 20000 - 20 + 3 = 19983, where (20 + 6) / 7 = 3 rounds up the number of multiples of 7
		// below 20. The loop stops before those three, which sit at the tail out of key order.
		ASSERT_EQ (events.size (), size_t (kCount - kCount / 1000 + (kCount / 1000 + 6) / 7));
		for (size_t n = 0; n < events.size () - (kCount / 1000 + 6) / 7; n++)
		{
			std::snprintf (path, sizeof (path), "k/%d", int (n + kCount / 1000));
			ASSERT_STREQ (recordOf<ParamValueEvent> (events[n]).path, path);
			// The 20 popped keys shift the numbering, so events[0] is k/20. Its value is still 0,
			// while events[1] is k/21 and must hold 21 from the absorbed record.
			int i = int (n + kCount / 1000);
			EXPECT_EQ (recordOf<ParamValueEvent> (events[n]).value, i % 7 == 0 ? float (i) : 0.f);
		}
		EXPECT_TRUE (q.isEmpty ());
	}
}

TEST (EventQueue, IncrementStepsWrapAtSixteenBits)
{
	TestQueue q;
	ParamIncrementEvent pi = param<ParamIncrementEvent> ("x");
	pi.step = 32767;
	q.offer (pi);
	// 32767 + 2 = 32769, which does not fit a signed 16-bit step and becomes 32769 - 65536 =
	// -32767. The merge neither saturates nor keeps the two events apart.
	pi.step = 2;
	EXPECT_FALSE (q.offer (pi));
	auto events = q.popAll ();
	ASSERT_EQ (events.size (), 1u);
	EXPECT_EQ (recordOf<ParamIncrementEvent> (events[0]).step, -32767);
}

TEST (EventQueue, TextsMergeWithTheirNewContent)
{
	TestQueue q;
	ParamStringEvent ps = param<ParamStringEvent> ("name");
	std::strcpy (ps.text, "a long first text");
	q.offer (ps);
	// The new text is shorter than the waiting one, so its terminator has to be taken over too, or
	// the end of the old text would still show.
	std::strcpy (ps.text, "b");
	EXPECT_FALSE (q.offer (ps));

	ParamListEvent pl = param<ParamListEvent> ("list");
	std::strcpy (pl.items, "one\ntwo");
	q.offer (pl);
	std::strcpy (pl.items, "three");
	pl.value = 0.75f;
	EXPECT_FALSE (q.offer (pl));

	auto events = q.popAll ();
	ASSERT_EQ (events.size (), 2u);
	EXPECT_STREQ (recordOf<ParamStringEvent> (events[0]).text, "b");
	EXPECT_STREQ (recordOf<ParamListEvent> (events[1]).items, "three");
	EXPECT_EQ (recordOf<ParamListEvent> (events[1]).value, 0.75f);
}

TEST (EventQueue, MeterFramesMergeByTheModeOfTheirMeter)
{
	const uint32_t peaks = zqFourCC ('l', 'e', 'v', 'l'), latest = zqFourCC ('r', 'e', 'd', 'u'),
				   unset = zqFourCC ('t', 'e', 'm', 'p');
	TestQueue q;
	ASSERT_EQ (q.modes.setMode (peaks, MeterMergeTable::kKeepPeaks), kZQOk);
	ASSERT_EQ (q.modes.setMode (latest, MeterMergeTable::kReplace), kZQOk);

	EXPECT_TRUE (q.offer (meterFrame (peaks, {10, 200, 30})));
	// With kKeepPeaks each position keeps its larger value: 10 and 50 give 50, 200 and 100 give
	// 200. With kReplace below, the later frame wins as a whole, so 200 drops to 100.
	EXPECT_FALSE (q.offer (meterFrame (peaks, {50, 100, 30})));
	EXPECT_TRUE (q.offer (meterFrame (latest, {10, 200})));
	EXPECT_FALSE (q.offer (meterFrame (latest, {50, 100})));
	EXPECT_TRUE (q.offer (meterFrame (unset, {1})));
	// No mode was set for this meter, so its frames are all kept, even with the same shape.
	EXPECT_TRUE (q.offer (meterFrame (unset, {2})));

	// Frames of another shape stay apart.
	EXPECT_TRUE (q.offer (meterFrame (peaks, {1, 2})));
	EXPECT_TRUE (q.offer (meterFrame (peaks, {1, 2, 3}, 9)));

	auto events = q.popAll ();
	ASSERT_EQ (events.size (), 6u);
	auto& p = recordOf<MeterBytesEvent> (events[0]);
	EXPECT_EQ (p.values[0], 50);
	EXPECT_EQ (p.values[1], 200);
	EXPECT_EQ (p.values[2], 30);
	auto& l = recordOf<MeterBytesEvent> (events[1]);
	EXPECT_EQ (l.values[0], 50);
	EXPECT_EQ (l.values[1], 100);
}

TEST (EventQueue, SixteenBitMeterValuesKeepTheirPeaksUnsigned)
{
	TestQueue q;
	const uint32_t id = zqFourCC ('l', 'e', 'v', 'l');
	q.modes.setMode (id, MeterMergeTable::kKeepPeaks);
	MeterShortsEvent frame = makeRecord<MeterShortsEvent> ();
	frame.meterId = id;
	frame.valueCount = 2;
	// 0x8000 is 32768 unsigned but -32768 as a signed 16-bit number, so a signed comparison would
	// wrongly prefer 0x7FFF. Likewise 0xFFFF must beat 5 and not count as -1.
	frame.values[0] = 0x8000;
	frame.values[1] = 5;
	q.offer (frame);
	frame.values[0] = 0x7FFF;
	frame.values[1] = 0xFFFF;
	EXPECT_FALSE (q.offer (frame));
	auto events = q.popAll ();
	ASSERT_EQ (events.size (), 1u);
	EXPECT_EQ (recordOf<MeterShortsEvent> (events[0]).values[0], 0x8000);
	EXPECT_EQ (recordOf<MeterShortsEvent> (events[0]).values[1], 0xFFFF);
}

TEST (MeterMergeTable, HoldsTwelveMeterIdsAndReplacesModes)
{
	MeterMergeTable table;
	for (uint32_t id = 1; id <= 12; id++)
		EXPECT_EQ (table.setMode (id, MeterMergeTable::kKeepPeaks), kZQOk);
	// The table is full with twelve ids, so a thirteenth is refused and its meter stays unmerged.
	// Changing the mode of id 7 still works, because it reuses the existing entry.
	EXPECT_EQ (table.setMode (13, MeterMergeTable::kKeepPeaks), kZQTooLarge);
	EXPECT_EQ (table.getMode (13), uint32_t (MeterMergeTable::kNoMerge));
	EXPECT_EQ (table.setMode (7, MeterMergeTable::kReplace), kZQOk);
	EXPECT_EQ (table.getMode (7), uint32_t (MeterMergeTable::kReplace));
}

TEST (EventQueue, TaggedValuesAndFileStatusMergeByTheirKeys)
{
	TestQueue q;
	TaggedValuesEvent tc = makeRecord<TaggedValuesEvent> ();
	tc.tag = 1;
	tc.count = 1;
	q.offer (tc);
	tc.count = 3;
	tc.entries[2].value = 42;
	EXPECT_FALSE (q.offer (tc));
	// The same sender and target with another tag is a different key, so this record gets its own
	// event.
	tc.tag = 2;
	EXPECT_TRUE (q.offer (tc));

	FileStatusEvent fs = makeRecord<FileStatusEvent> ();
	fs.transferId = 1;
	fs.rate = 1.0f;
	fs.bytesReceived = 10;
	q.offer (fs);
	fs.rate = 2.0f;
	fs.bytesReceived = 20;
	EXPECT_FALSE (q.offer (fs));
	fs.transferId = 2;
	EXPECT_TRUE (q.offer (fs));

	auto events = q.popAll ();
	ASSERT_EQ (events.size (), 4u);
	EXPECT_EQ (recordOf<TaggedValuesEvent> (events[0]).count, 3);
	EXPECT_EQ (recordOf<TaggedValuesEvent> (events[0]).entries[2].value, 42u);
	// Index 2 is the first file status, behind the two tagged value events.
	EXPECT_EQ (recordOf<FileStatusEvent> (events[2]).rate, 2.0f);
	EXPECT_EQ (recordOf<FileStatusEvent> (events[2]).bytesReceived, 10u); // only the rate is taken
}

TEST (EventQueue, MidiShortMessagesMergeOnlyThroughTheHandler)
{
	struct LatestWins: MidiMergeHandler
	{
		int calls = 0;
		// Returning true tells the queue that the message went into the waiting one, so the new
		// record is not queued. The count shows how often the queue asked.
		bool merge (uint32_t* waiting, uint32_t message, uint32_t) override
		{
			calls++;
			*waiting = message;
			return true;
		}
	} handler;

	TestQueue q;
	MidiShortEvent mm = makeRecord<MidiShortEvent> ();
	mm.message = 0x0040B0;
	mm.tag = 0;
	EXPECT_TRUE (q.offer (mm));
	EXPECT_TRUE (q.offer (mm)); // tag 0: always queued
	mm.tag = 5;
	EXPECT_TRUE (q.offer (mm));
	EXPECT_TRUE (q.offer (mm)); // no handler yet

	q.modes.setMidiMergeHandler (&handler);
	mm.message = 0x0041B0;
	// Two events with tag 5 are waiting by now, both queued before the handler was set. The older
	// one, at index 2, takes the new message.
	EXPECT_FALSE (q.offer (mm));
	mm.message = 0x004190; // another first byte
	EXPECT_TRUE (q.offer (mm));
	// The message with the other first byte must be queued without asking the handler, so only the
	// 0x0041B0 offer counts.
	EXPECT_EQ (handler.calls, 1);

	auto events = q.popAll ();
	ASSERT_EQ (events.size (), 5u);
	EXPECT_EQ (recordOf<MidiShortEvent> (events[2]).message, 0x0041B0u);
}

TEST (EventQueue, OtherTypesAreNeverMerged)
{
	TestQueue q;
	for (uint32_t type : {ParamTextEvent::kType, KeepAliveEvent::kType, FileRequestEvent::kType, FileAbortEvent::kType,
	                      ObjectQueryEvent::kType, DebugTextEvent::kType, MidiShortListEvent::kType,
	                      MidiSysExEvent::kType, DiscoveryAliveEvent::kType})
	{
		EventHandle e (EventFactory::instance ().create (type));
		EXPECT_TRUE (q.offer (*e->record ()));
		// The second record is identical to the first, so nothing but its type can keep the two
		// apart. Nine types give 18 events, and the two JSON messages below make 20.
		EXPECT_TRUE (q.offer (*e->record ())) << typeName (type);
	}
	JsonMessageEvent jm = makeRecord<JsonMessageEvent> ();
	EXPECT_TRUE (q.offer (jm));
	EXPECT_TRUE (q.offer (jm));
	EXPECT_EQ (q.popAll ().size (), 20u);
}

TEST (QueuedEndpoint, TakesEveryEventAndCopiesPostedRecords)
{
	QueuedEndpoint endpoint (NetworkActivityCounters::kOutgoingConnection);
	EXPECT_FALSE (endpoint.hasWaiting ());

	ParamValueEvent pv = param<ParamValueEvent> ("gain");
	pv.value = 0.1f;
	// A result of 1 means that the record was accepted, whether it was queued or absorbed; the
	// caller cannot tell which.
	EXPECT_EQ (endpoint.post (pv), 1);
	pv.value = 0.9f;
	EXPECT_EQ (endpoint.post (pv), 1); // absorbed
	std::strcpy (pv.path, "changed after posting");

	EventObject* event = EventFactory::instance ().create (ParamValueEvent::kType);
	std::strcpy (static_cast<ParamValueEvent*> (event->record ())->path, "gain");
	static_cast<ParamValueEvent*> (event->record ())->a = 1;
	static_cast<ParamValueEvent*> (event->record ())->b = 2;
	// The endpoint takes over the event here, so the test must not touch it afterwards. Its value
	// was left at 0, which replaces the 0.9 merged before.
	EXPECT_EQ (endpoint.onEvent (event, event->record ()), 1); // absorbed and released

	EventObject* ka = EventFactory::instance ().create (KeepAliveEvent::kType);
	EXPECT_EQ (endpoint.onEvent (ka, ka->record ()), 1); // queued

	// A type code the endpoint does not know is refused with 0 and leaves nothing in the queue:
	// only the parameter event and the keep-alive are popped below.
	ZqEventRecord unknown = {zqTypeCode ('P', 'B'), 16, 0, 0};
	EXPECT_EQ (endpoint.post (unknown), 0);

	EXPECT_TRUE (endpoint.hasWaiting ());
	EventHandle first (endpoint.getQueue ().pop ());
	ASSERT_NE (first, nullptr);
	EXPECT_STREQ (recordOf<ParamValueEvent> (first).path, "gain");
	EXPECT_EQ (recordOf<ParamValueEvent> (first).value, 0.0f); // the last merged value
	EventHandle second (endpoint.getQueue ().pop ());
	// The same pointer comes back, so onEvent queues the event it is given, whereas post queues a
	// copy.
	EXPECT_EQ (second.get (), ka);
	EXPECT_FALSE (endpoint.hasWaiting ());
}

TEST (EventQueue, ProducersAndAConsumerOnManyThreadsLoseAndLeakNothing)
{
	int32_t freeBefore = EventPool::get (EventPool::kMedium).countFree ();
	QueuedEndpoint endpoint (NetworkActivityCounters::kUdpTransport);
	std::atomic<int> running {4};
	std::vector<std::thread> producers;
	for (int t = 0; t < 4; t++)
		producers.emplace_back ([&, t] {
			ParamIncrementEvent pi = param<ParamIncrementEvent> ("steps");
			pi.a = uint32_t (t); // one key per producer
			// Even if all 5000 steps of a producer merge into one event, the sum stays below 32767
			// and cannot wrap, so the total remains exact.
			pi.step = 1;
			for (int i = 0; i < 5000; i++)
				endpoint.post (pi);
			running--;
		});

	// The consumer adds up every step it pops; merged steps add up too.
	int64_t total = 0;
	auto drain = [&] {
		while (EventObject* e = endpoint.getQueue ().pop ())
		{
			total += static_cast<ParamIncrementEvent*> (e->record ())->step;
			e->release ();
		}
	};
	// A producer counts down only after its last post, but that post may land after the last drain
	// in this loop had found the queue empty. The drain after the joins collects what is left.
	while (running.load () > 0)
		drain ();
	for (auto& p : producers)
		p.join ();
	drain ();

	// How many events were popped depends on timing, but the sum of their steps does not: each
	// post adds 1, either as an event of its own or to a waiting one. A lost record would make the
	// total smaller than 20000.
	EXPECT_EQ (total, 4 * 5000);
	EXPECT_EQ (EventPool::get (EventPool::kMedium).countFree (), freeBefore);
}
