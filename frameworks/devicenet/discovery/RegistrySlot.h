#pragma once
// One slot of the machine-local discovery registry as it lies in shared
// memory (native byte order), and the reader that turns a slot that any
// process may have written into a checked private copy.

#include "discovery/DiscoveryEntry.h"

#include <cstddef>
#include <cstdint>

namespace ZQ {

struct RegistrySlot
{
	uint32_t inUse; ///< 0 free, 1 taken
	uint32_t reserved0;
	int64_t timestamp; ///< monotonic milliseconds of the last write or refresh
	uint32_t hid;
	uint32_t reserved1;
	uint64_t ownerPid;
	uint16_t tcpPort;
	uint16_t udpPort;
	uint32_t reserved2;
	DiscoveryBlock block; ///< flags, UID, four texts
	uint32_t reserved3;
};

static_assert (sizeof (RegistrySlot) == 320, "a registry slot is 320 bytes");
static_assert (offsetof (RegistrySlot, timestamp) == 8 && offsetof (RegistrySlot, hid) == 16 &&
                   offsetof (RegistrySlot, ownerPid) == 24 && offsetof (RegistrySlot, tcpPort) == 32 &&
                   offsetof (RegistrySlot, udpPort) == 34 && offsetof (RegistrySlot, block) == 40 &&
                   offsetof (RegistrySlot, reserved3) == 316,
               "the slot layout is shared between processes");

/** What the reader makes of a slot. */
enum SlotState : int32_t
{
	kSlotFree = 0,    ///< inUse is 0
	kSlotValid = 1,   ///< taken, well formed, its owner lives
	kSlotInvalid = 2, ///< taken but malformed or its owner is gone: never announced
	kSlotGarbage = 3  ///< inUse is neither 0 nor 1: not a slot at all
};

/** Copies the slot out of shared memory once and checks the copy: texts
    terminated inside their fields and an owner process that exists
    (ownerAlive decides, so tests and fuzzing need no real processes). */
SlotState readSlot (const void* shared, RegistrySlot& copy, bool (*ownerAlive) (int64_t pid));

} // namespace ZQ
