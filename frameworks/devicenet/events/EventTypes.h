#pragma once
// The event types of the protocol, in the order the factory enters them.

#include "events/EventType.h"

namespace ZQ {

namespace EventTypes {

constexpr int kCount = 36;

/** The type at index 0 .. kCount - 1, or null. */
const EventType* at (int index);

} // namespace EventTypes

} // namespace ZQ
