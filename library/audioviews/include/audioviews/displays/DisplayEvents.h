#pragma once
// The events of the curve displays beyond those ViewEvents makes and reads:
//
// | event (class / sub-code)            | first                | second       |
// |-------------------------------------|----------------------|--------------|
// | mouse enter, move, leave (2 / 2..4) | position (two int32) | button state |
// | wheel (3 / 0 up, 1 down)            | position             |              |
//
// A draw carries the port only: its update rectangle is the view's client
// rectangle.

#include "audioviews/graphics/ViewEvents.h"

namespace DisplayEvents {

using ViewEvents::contentScale;
using ViewEvents::contentScaleOf;
using ViewEvents::draw;
using ViewEvents::interfaceOf;

inline GuiEvent make (uint32_t eventClass, uint32_t subCode, uint64_t first = 0, uint64_t second = 0)
{
	GuiEvent event;
	event.eventClass = eventClass;
	event.subCode = subCode;
	event.first = first;
	event.second = second;
	return event;
}

inline GuiEvent mouse (uint32_t subCode, Point where, uint64_t buttons = 0)
{
	return make (GuiEvent::kMouse, subCode, GuiEvent::wordOf (where), buttons);
}

inline GuiEvent wheel (uint32_t direction, Point where)
{
	return make (GuiEvent::kWheel, direction, GuiEvent::wordOf (where));
}

inline Point positionOf (const GuiEvent& event)
{
	return GuiEvent::pointOf (event.first);
}

} // namespace DisplayEvents
