#pragma once
// The event record that the GUI hands a user control, as the control reads
// it: class and sub-code select the handler, two payload words carry what
// the event is about (an object, a value, or 8 bytes of inline data such as
// a size or a position as two signed 32-bit values).

#include "platform/guiapi/GraphicsTypes.h"

#include <cstdint>
#include <cstring>

struct GuiEvent
{
	/** Event classes that the control routes. */
	enum Class : uint32_t
	{
		kClass1 = 1,
		kMouse = 2,
		kWheel = 3,
		kGesture = 4,
		kClass6 = 6,
		kClass7 = 7,
		kContextMenu = 8,
		kTooltip = 9,
		kView = 11,
		kDisplayProperties = 12,
		kColorScheme = 13
	};

	/** Sub-codes of class kView. */
	enum ViewCode : uint32_t
	{
		kDraw = 0,
		kViewEvent1 = 1,
		kSwitchedOn = 2,
		kSwitchedOff = 3,
		kAttached = 4,
		kRemoved = 5,
		kSizeChanged = 6,
		kViewEvent7 = 7,
		kViewEvent8 = 8
	};

	uint32_t eventClass = 0;
	uint32_t subCode = 0;
	/** Not read by the control; carried along unchanged. */
	uint64_t reserved = 0;
	uint64_t first = 0;
	uint64_t second = 0;

	/** The two signed 32-bit values packed into a payload word. */
	static Point pointOf (uint64_t word)
	{
		Point point;
		std::memcpy (&point.x, &word, sizeof (int32_t));
		std::memcpy (&point.y, reinterpret_cast<const char*> (&word) + sizeof (int32_t), sizeof (int32_t));
		return point;
	}
	static uint64_t wordOf (Point point)
	{
		uint64_t word = 0;
		std::memcpy (&word, &point.x, sizeof (int32_t));
		std::memcpy (reinterpret_cast<char*> (&word) + sizeof (int32_t), &point.y, sizeof (int32_t));
		return word;
	}

	bool operator== (const GuiEvent&) const = default;
};
