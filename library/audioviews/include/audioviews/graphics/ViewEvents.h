#pragma once
// What the events of the custom-drawn views carry in their payload words,
// read and made in one place:
//
// | event (class / sub-code)   | first                          | second            |
// |----------------------------|--------------------------------|-------------------|
// | draw (11 / 0)              | the graphics port (IUnknown*)  | update rectangle origin (unused) |
// | mouse down (2 / 0)         | position (two int32)           | button state, bit 0 left |
// | tooltip (9 / 0, 1, 2)      | the tooltip (IUnknown*)        | position          |
// | display properties (12 / 0)| content scale (float bits)     |                   |
// | style change (13)          | the changed style (IUnknown*), null: any |         |
//
// Objects are not retained by the event; they live while it is handled.

#include "platform/guiapi/GuiEvent.h"

#include "core/portable/RefCounted.h"
#include "platform/gui/GraphicsPort.h"
#include "platform/gui/Tooltip.h"

#include <cstring>

namespace ViewEvents {

enum TooltipCode : uint32_t
{
	kTooltipBegin = 0,
	kTooltipEnd = 1,
	kTooltipMove = 2
};

enum Buttons : uint64_t
{
	kLeftButton = 1u << 0
};

inline uint64_t wordOf (IUnknown* object)
{
	return uint64_t (reinterpret_cast<uintptr_t> (object));
}

inline IUnknown* objectOf (uint64_t word)
{
	return reinterpret_cast<IUnknown*> (uintptr_t (word));
}

inline GuiEvent draw (IGraphicsPort* port)
{
	GuiEvent event;
	event.eventClass = GuiEvent::kView;
	event.subCode = GuiEvent::kDraw;
	event.first = wordOf (port);
	return event;
}

inline GuiEvent mouseDown (Point where, uint64_t buttons)
{
	GuiEvent event;
	event.eventClass = GuiEvent::kMouse;
	event.subCode = 0;
	event.first = GuiEvent::wordOf (where);
	event.second = buttons;
	return event;
}

inline GuiEvent tooltip (uint32_t code, ITooltip* tooltip, Point where)
{
	GuiEvent event;
	event.eventClass = GuiEvent::kTooltip;
	event.subCode = code;
	event.first = wordOf (tooltip);
	event.second = GuiEvent::wordOf (where);
	return event;
}

inline GuiEvent contentScale (float factor)
{
	GuiEvent event;
	event.eventClass = GuiEvent::kDisplayProperties;
	event.subCode = 0;
	uint32_t bits = 0;
	std::memcpy (&bits, &factor, sizeof (bits));
	event.first = bits;
	return event;
}

inline GuiEvent styleChanged (IUnknown* style)
{
	GuiEvent event;
	event.eventClass = GuiEvent::kColorScheme;
	event.first = wordOf (style);
	return event;
}

inline GuiEvent viewEvent (uint32_t code, uint64_t first = 0)
{
	GuiEvent event;
	event.eventClass = GuiEvent::kView;
	event.subCode = code;
	event.first = first;
	return event;
}

inline float contentScaleOf (const GuiEvent& event)
{
	uint32_t bits = uint32_t (event.first);
	float factor = 0;
	std::memcpy (&factor, &bits, sizeof (factor));
	return factor;
}

/** The interface of the object in the payload word, held; empty when none. */
template<class Interface>
AutoPtr<Interface> interfaceOf (uint64_t word)
{
	return queryAs<Interface> (objectOf (word));
}

} // namespace ViewEvents
