#pragma once
// The touch events the GUI hands a control and the handler that follows one
// touch: the GUI asks a control for a touch handler when a touch begins and
// then drives it with the touch's moves until it ends or is canceled.

#include "platform/guiapi/GuiEvent.h"

#include "core/portable/IUnknown.h"

#include <cstdint>

struct ITouchCollection;

/** A touch event as the handlers read it. */
struct TouchEvent
{
	enum SubCode : uint32_t
	{
		kBegin = 0,
		kMove = 1,
		kEnd = 2,
		kOther = 5
	};

	uint32_t eventClass = 0;
	uint32_t subCode = 0;
	uint32_t keys = 0;
	uint32_t state = 0;
	uint64_t words[2] = {0, 0};
	/** The touch points of the event; not held. */
	ITouchCollection* touches = nullptr;
	uint32_t touchId = 0;
};

struct ITouchHandler: IUnknown
{
	virtual void begin (const TouchEvent& event) = 0;
	/** Whether further touches may join; false. */
	virtual bool allowsOtherTouches () = 0;
	virtual bool onTouchEvent (const TouchEvent& event) = 0;
	virtual void finish (const TouchEvent& event, bool canceled) = 0;
	/** The index-th requested gesture; false (outputs untouched) when there
	    is none. */
	virtual bool getRequestedGesture (uint32_t& code, uint32_t& priority, int32_t index) const = 0;
	virtual bool onGesture (const GuiEvent& event) = 0;

	static constexpr UID kIID {0x30D0BC8C, 0x84EB, 0x48FE, 0xA9, 0xE4, 0x18, 0x54, 0xAD, 0xA2, 0x40, 0xAA};

protected:
	~ITouchHandler () = default;
};
