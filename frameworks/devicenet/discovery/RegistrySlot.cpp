#include "discovery/RegistrySlot.h"

#include <cstring>
#include <initializer_list>

namespace ZQ {

bool DiscoveryBlock::hasTerminatedTexts () const
{
	for (const char* text : {name, cat, pid, hostName})
		if (std::memchr (text, 0, kTextSize) == nullptr)
			return false;
	return true;
}

void copyText (char* out, int32_t size, const char* text)
{
	if (size <= 0)
		return;
	int32_t length = 0;
	if (text)
		while (length < size - 1 && text[length] != 0)
			length++;
	if (length > 0)
		std::memcpy (out, text, size_t (length));
	out[length] = 0;
}

SlotState readSlot (const void* shared, RegistrySlot& copy, bool (*ownerAlive) (int64_t pid))
{
	// One copy, then only the copy is looked at: another process may write
	// the slot while it is read.
	std::memcpy (static_cast<void*> (&copy), shared, sizeof (RegistrySlot));
	if (copy.inUse == 0)
		return kSlotFree;
	if (copy.inUse != 1)
		return kSlotGarbage;
	if (!copy.block.hasTerminatedTexts ())
		return kSlotInvalid;
	if (copy.ownerPid == 0 || copy.ownerPid > uint64_t (INT32_MAX) ||
	    (ownerAlive && !ownerAlive (int64_t (copy.ownerPid))))
		return kSlotInvalid;
	return kSlotValid;
}

} // namespace ZQ
