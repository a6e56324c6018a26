#pragma once
// Decides whether a waiting MIDI short message absorbs a new one.

#include <cstdint>

namespace ZQ {

class MidiMergeHandler
{
public:
	/** May update the waiting message word; true when the new message is absorbed. */
	virtual bool merge (uint32_t* waitingMessage, uint32_t newMessage, uint32_t newTag) = 0;

protected:
	~MidiMergeHandler () = default;
};

} // namespace ZQ
