#pragma once
// Tracking one press of the mouse: the GUI asks a control for a mouse
// handler at the press and then drives it through the whole press, drag and
// release. MouseHandlerBase keeps the first, the previous and the current
// mouse event of the sequence and turns the GUI's calls into four steps that
// a handler overrides: begin, move, release and a change of the modifiers.

#include "platform/gui/GraphicsTypes.h"

#include "core/portable/IUnknown.h"

#include <cstdint>

/** A mouse event (event class 2) in the view's coordinates. */
struct MouseEvent
{
	enum SubCode : uint32_t
	{
		kDown = 0,
		kUp = 1,
		kEnter = 2,
		kMove = 3,
		kLeave = 4
	};
	enum Keys : uint32_t
	{
		kPrimaryButton = 1 << 0,
		kOtherButton = 1 << 2,
		kModifierMask = 0x78 ///< bits 3 to 6: the modifier keys
	};
	/** The input kind of an event that no device made. */
	static constexpr uint32_t kNoInput = 3;

	uint32_t eventClass = 2;
	uint32_t subCode = kDown;
	/** Seconds. */
	double time = 0;
	uint32_t keys = 0;
	uint32_t inputKind = kNoInput;
	/** Taken over unchanged from the event this one was made from. */
	uint64_t words[2] = {0, 0};
	Point where;
	/** -1 unless made from a known touch point. */
	int32_t touchValues[2] = {-1, -1};

	bool operator== (const MouseEvent&) const = default;
};

/** The modifier keys changed while a press is tracked. */
struct KeyEvent
{
	uint32_t eventClass = 0;
	uint32_t subCode = 0;
	uint32_t character = 0;
	/** The mouse event's key word with the new modifiers. */
	uint32_t modifiers = 0;
};

struct IMouseHandler: IUnknown
{
	/** Bits 4 and 5 (kTouchFeedback) ask for visual feedback under touch. */
	enum Flags : uint32_t
	{
		kTouchFeedback = 0x30
	};
	/** Bits of moveFlags. */
	enum MoveFlags : int32_t
	{
		kPositionChanged = 1 << 0,
		kKeysChanged = 1 << 1
	};

	virtual uint32_t getFlags () const = 0;
	virtual void begin (const MouseEvent& event) = 0;
	/** True to go on tracking. */
	virtual bool trigger (const MouseEvent& event, int32_t moveFlags) = 0;
	virtual bool onKeyEvent (const KeyEvent& event) = 0;
	virtual void finish (const MouseEvent& event, bool canceled) = 0;

	static constexpr UID kIID {0x046FE558, 0x669C, 0x4CF4, 0xA3, 0x85, 0x2D, 0xB6, 0xD2, 0xA0, 0xB2, 0x58};

protected:
	~IMouseHandler () = default;
};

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
