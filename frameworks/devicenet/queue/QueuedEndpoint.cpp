/*
 * Fills an endpoint's queue: both entry points first offer the record to the waiting events and
 * append only what none of them absorbed. Traffic counts go to the activity manager under the
 * endpoint's statistics index.
 */
#include "queue/QueuedEndpoint.h"
#include "activity/NetworkActivityManager.h"
#include "events/EventFactory.h"

namespace ZQ {

QueuedEndpoint::QueuedEndpoint (int32_t statisticsIndex)
: statisticsIndex (statisticsIndex),
  activity (&NetworkActivityManager::instance ())
{}

QueuedEndpoint::~QueuedEndpoint () = default;

int32_t QueuedEndpoint::onEvent (EventObject* event, ZqEventRecord* record)
{
	if (event == nullptr)
		return 1;
	// After absorption the object has no further use; otherwise the queue holds it until it is
	// popped.
	if (queue.coalesce (record != nullptr ? *record : *event->record ()))
		event->release ();
	else
		queue.append (event);
	return 1;
}

int32_t QueuedEndpoint::post (const ZqEventRecord& record)
{
	if (queue.coalesce (record))
		return 1;
	// Copied only now, so an absorbed record costs no event object.
	EventObject* copy = EventFactory::instance ().clone (record);
	if (copy == nullptr)
		return 0;
	queue.append (copy);
	return 1;
}

void QueuedEndpoint::countSent (const ZqEventRecord& record, uint32_t bytes, const char* address)
{
	activity->eventSent (statisticsIndex, record, bytes, address);
}

void QueuedEndpoint::countReceived (const ZqEventRecord& record, uint32_t bytes, const char* address)
{
	activity->eventReceived (statisticsIndex, record, bytes, address);
}

} // namespace ZQ
