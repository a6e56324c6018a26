/*
 * Keeps an append-only array of meter ids with their merge modes; writers take a lock, readers
 * scan without one up to the published count.
 */
#include "queue/MeterMergeTable.h"
#include "devicenet/ZQResult.h"

namespace ZQ {

MeterMergeTable& MeterMergeTable::instance ()
{
	static MeterMergeTable table;
	return table;
}

int32_t MeterMergeTable::setMode (uint32_t meterId, uint32_t mode)
{
	Core::Threads::ScopedLock lock (writeLock);
	int32_t n = count.load ();
	for (int32_t i = 0; i < n; i++)
		if (entries[i].meterId.load () == meterId)
		{
			entries[i].mode.store (mode);
			return kZQOk;
		}
	if (n >= kMaxEntries)
		return kZQTooLarge;
	entries[n].meterId.store (meterId);
	entries[n].mode.store (mode);
	// Raised last, so a reader that sees the new count also finds the id and mode already stored.
	count.store (n + 1);
	return kZQOk;
}

uint32_t MeterMergeTable::getMode (uint32_t meterId) const
{
	int32_t n = count.load ();
	for (int32_t i = 0; i < n; i++)
		if (entries[i].meterId.load () == meterId)
			return entries[i].mode.load ();
	return kNoMerge;
}

} // namespace ZQ
