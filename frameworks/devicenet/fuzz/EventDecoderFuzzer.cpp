// libFuzzer target of the event decoder: every payload from the wire is
// outside input.
//
// A decoded record must keep its invariants (texts end within their fields,
// counts within their arrays), so it must encode again; the second encoding
// must decode to the same record, and copying and queuing it must be safe.
// Several payloads in one input are read one after another with the cursor,
// as the UDP transport reads a datagram.

#include "events/EventFactory.h"
#include "queue/EventQueue.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace ZQ;

namespace {

void check (bool condition)
{
	if (!condition)
		std::abort ();
}

void exercise (EventObject* event, EventQueue& queue)
{
	EventFactory& factory = EventFactory::instance ();
	static std::vector<uint8_t> first (1 << 17), second (1 << 17);

	int32_t n = factory.writeEvent (first.data (), int32_t (first.size ()), *event->record ());
	check (n >= 6);
	EventObject* again = factory.readEvent (first.data (), n);
	check (again != nullptr);
	int32_t m = factory.writeEvent (second.data (), int32_t (second.size ()), *again->record ());
	check (m == n && std::memcmp (first.data (), second.data (), size_t (n)) == 0);

	EventObject* copy = factory.clone (*again->record ());
	check (copy != nullptr);
	if (queue.coalesce (*copy->record ()))
		copy->release ();
	else
		queue.append (copy);
	again->release ();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	if (size > 1 << 16)
		return 0;
	EventFactory& factory = EventFactory::instance ();
	EventQueue queue;

	if (EventObject* event = factory.readEvent (data, int32_t (size)))
	{
		exercise (event, queue);
		event->release ();
	}

	PayloadCursor cursor (data, int32_t (size));
	for (int i = 0; i < 16 && cursor.remaining () > 0; i++)
	{
		int32_t before = cursor.used ();
		EventObject* event = factory.readEvent (cursor);
		if (event == nullptr)
			break;
		check (cursor.used () > before && cursor.used () <= int32_t (size));
		exercise (event, queue);
		event->release ();
	}
	queue.clear ();
	return 0;
}
