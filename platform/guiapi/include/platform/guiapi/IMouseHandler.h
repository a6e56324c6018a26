#pragma once
// The mouse events the GUI hands a control and the handler that tracks one
// press: the GUI asks a control for a mouse handler at the press and then
// drives it through the whole press, drag and release.

#include "platform/guiapi/GraphicsTypes.h"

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
