#pragma once
// How waiting meter frames absorb new ones, per meter id, and the handler
// that merges MIDI short messages.
//
// The coalescing of every queue reads the table while holding only its own
// queue's mutex, so entries are published with atomic stores: a pair is
// complete before the count that makes it visible grows.

#include "text/threads/Mutex.h"

#include <atomic>
#include <cstdint>

namespace ZQ {

class MidiMergeHandler;

class MeterMergeTable
{
public:
	static constexpr int kMaxEntries = 12;

	enum Mode : uint32_t
	{
		kNoMerge = 0,
		kKeepPeaks = 1, ///< each waiting value becomes the larger of the two
		kReplace = 2    ///< the new values replace the waiting ones
	};

	/** The table of the process. */
	static MeterMergeTable& instance ();

	MeterMergeTable () = default;

	/** Sets or replaces the mode of a meter id: kZQOk, or kZQTooLarge when
	    twelve other ids are set. */
	int32_t setMode (uint32_t meterId, uint32_t mode);
	/** The mode of a meter id; kNoMerge for an id not in the table. */
	uint32_t getMode (uint32_t meterId) const;

	void setMidiMergeHandler (MidiMergeHandler* handler) { midiHandler.store (handler); }
	MidiMergeHandler* getMidiMergeHandler () const { return midiHandler.load (); }

private:
	struct Entry
	{
		std::atomic<uint32_t> meterId {0};
		std::atomic<uint32_t> mode {0};
	};

	Core::Threads::Mutex writeLock; ///< orders writers only
	Entry entries[kMaxEntries];
	std::atomic<int32_t> count {0};
	std::atomic<MidiMergeHandler*> midiHandler {nullptr};
};

} // namespace ZQ
