#pragma once
// Tracking one press of the mouse: the GUI asks a control for a mouse
// handler at the press and then drives it through the whole press, drag and
// release. MouseHandlerBase keeps the first, the previous and the current
// mouse event of the sequence and turns the GUI's calls into four steps that
// a handler overrides: begin, move, release and a change of the modifiers.

#include "platform/guiapi/IMouseHandler.h"

#include <cstdint>

/** The common part of every mouse handler; the concrete class supplies the
    IUnknown operations. */
class MouseHandlerBase: public IMouseHandler
{
public:
	explicit MouseHandlerBase (uint32_t flags = 0)
	: flags (flags)
	{}
	virtual ~MouseHandlerBase () = default;

	uint32_t getFlags () const override { return flags; }
	/** Sets first, previous and current to the event, then onBegin. */
	void begin (const MouseEvent& event) override;
	/** current = event; the answer of onMove; then previous = current. */
	bool trigger (const MouseEvent& event, int32_t moveFlags) override;
	/** The key event's modifiers into current's keys; then onKeysChanged. */
	bool onKeyEvent (const KeyEvent& event) override;
	/** A canceled sequence keeps current at the last move; onRelease. */
	void finish (const MouseEvent& event, bool canceled) override;

	const MouseEvent& getFirst () const { return first; }
	const MouseEvent& getPrevious () const { return previous; }
	const MouseEvent& getCurrent () const { return current; }

protected:
	virtual void onBegin () {}
	virtual bool onMove (int32_t moveFlags) { return true; }
	virtual void onRelease (bool canceled) {}
	virtual bool onKeysChanged () { return false; }

	uint32_t flags;
	MouseEvent first;
	MouseEvent previous;
	MouseEvent current;
};
