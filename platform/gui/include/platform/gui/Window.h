#pragma once
// The window that holds a view, as far as views ask it: its content scale
// factor (device pixels per unit), 1.0 until the display says otherwise.

#include "core/portable/IUnknown.h"

struct IWindow: IUnknown
{
	virtual float getContentScaleFactor () const = 0;
	/** Factors that are not finite or not above 0 are refused (false). */
	virtual bool setContentScaleFactor (float factor) = 0;

	static constexpr UID kIID {0xB81D3F60, 0x47A2, 0x4C19, 0x8E, 0x35, 0x6A, 0xF0, 0x12, 0xD9, 0x7C, 0x4B};

protected:
	~IWindow () = default;
};

namespace WindowClasses {

/** A new window (one reference) with the scale factor 1.0. */
IWindow* createWindow ();

} // namespace WindowClasses
