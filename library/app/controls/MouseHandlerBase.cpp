/*
 * Remembers the first, previous and current mouse event of a drag and hands each step to a hook,
 * whose answer decides whether the drag goes on.
 */
#include "app/MouseHandler.h"

void MouseHandlerBase::begin (const MouseEvent& event)
{
	current = event;
	previous = event;
	first = event;
	onBegin ();
}

bool MouseHandlerBase::trigger (const MouseEvent& event, int32_t moveFlags)
{
	current = event;
	bool goOn = onMove (moveFlags);
	previous = current;
	return goOn;
}

bool MouseHandlerBase::onKeyEvent (const KeyEvent& event)
{
	current.keys = event.modifiers;
	return onKeysChanged ();
}

void MouseHandlerBase::finish (const MouseEvent& event, bool canceled)
{
	// A canceled end leaves current at the last tracked event.
	if (!canceled)
		current = event;
	onRelease (canceled);
}
