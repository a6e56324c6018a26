#pragma once
// What a drop target gives the GUI for a drag over it: a drag handler that
// the GUI sends the drag's enter, over, leave and drop, and then asks to do
// the work the drop causes. The GUI asks a user control for one through the
// control's callback when a drag enters its view.

#include "platform/gui/DragOperation.h"
#include "platform/guiapi/GraphicsTypes.h"

#include "core/portable/IUnknown.h"

#include <cstdint>

/** A drag over a view. */
struct DragEvent
{
	uint32_t eventClass = 0;
	uint32_t subCode = 0;
	uint64_t reserved = 0;
	/** In the view's coordinates. */
	Point where;
	uint32_t keys = 0;
	/** The running drag; not retained; may be null. */
	IDragOperation* operation = nullptr;
};

struct IDragHandler: IUnknown
{
	virtual bool dragEnter (const DragEvent& event) = 0;
	virtual bool dragOver (const DragEvent& event) = 0;
	virtual bool dragLeave (const DragEvent& event) = 0;
	virtual bool drop (const DragEvent& event) = 0;
	/** The work the drop causes. */
	virtual bool afterDrop () = 0;
	virtual bool hasSprite () = 0;
	virtual bool isNull () = 0;
	virtual bool isAvailable () = 0;
	/** Moves the sprite to the event's position plus the offset and shows it. */
	virtual void updateSprite (const DragEvent& event) = 0;

	static constexpr UID kIID {0xDB4F071B, 0xFA35, 0x4226, 0xB5, 0xD4, 0x2C, 0xF0, 0xED, 0xC4, 0xC5, 0x7D};

protected:
	~IDragHandler () = default;
};
