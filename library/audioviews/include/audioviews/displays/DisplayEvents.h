#pragma once
// What the view events of the curve displays carry, read and made in one
// place:
//
// | event (class / sub-code)          | first                         | second       |
// |-----------------------------------|-------------------------------|--------------|
// | draw (11 / 0)                     | the graphics port (IUnknown*) |              |
// | mouse down, enter, move, leave (2)| position (two int32)          | button state |
// | wheel (3 / 0 up, 1 down)          | position                      |              |
// | display properties (12 / 0)       | content scale (float bits)    |              |
//
// The update rectangle of a draw is the view's client rectangle. Objects are
// not retained by the event; they live while it is handled.

#include "app/GuiEvent.h"

#include "core/portable/RefCounted.h"

#include <cstring>

namespace DisplayEvents {

inline uint64_t wordOf (IUnknown* object)
{
	return uint64_t (reinterpret_cast<uintptr_t> (object));
}

inline IUnknown* objectOf (uint64_t word)
{
	return reinterpret_cast<IUnknown*> (uintptr_t (word));
}

/** The interface of the object in the payload word, held; empty when none. */
template<class Interface>
AutoPtr<Interface> interfaceOf (uint64_t word)
{
	return queryAs<Interface> (objectOf (word));
}

inline GuiEvent make (uint32_t eventClass, uint32_t subCode, uint64_t first = 0, uint64_t second = 0)
{
	GuiEvent event;
	event.eventClass = eventClass;
	event.subCode = subCode;
	event.first = first;
	event.second = second;
	return event;
}

inline GuiEvent draw (IUnknown* port)
{
	return make (GuiEvent::kView, GuiEvent::kDraw, wordOf (port));
}

inline GuiEvent mouse (uint32_t subCode, Point where, uint64_t buttons = 0)
{
	return make (GuiEvent::kMouse, subCode, GuiEvent::wordOf (where), buttons);
}

inline GuiEvent wheel (uint32_t direction, Point where)
{
	return make (GuiEvent::kWheel, direction, GuiEvent::wordOf (where));
}

inline GuiEvent contentScale (float factor)
{
	uint32_t bits = 0;
	std::memcpy (&bits, &factor, sizeof (bits));
	return make (GuiEvent::kDisplayProperties, 0, bits);
}

inline float contentScaleOf (const GuiEvent& event)
{
	uint32_t bits = uint32_t (event.first);
	float factor = 0;
	std::memcpy (&factor, &bits, sizeof (factor));
	return factor;
}

inline Point positionOf (const GuiEvent& event)
{
	return GuiEvent::pointOf (event.first);
}

} // namespace DisplayEvents
