#pragma once
// The state of the menu entry that invoked a command: a command asked only
// whether it is enabled may set the entry's check mark through it, so that
// the entry shows the value the command toggles.

#include "core/portable/IUnknown.h"

class Variant;

struct IMenuItemState: IUnknown
{
	enum Property : int32_t
	{
		/** An integer: 1 shows the entry checked, 0 unchecked. */
		kCheckMark = 4
	};

	virtual void setItemProperty (int32_t property, const Variant& value) = 0;

	static constexpr UID kIID {0xD9D1CB64, 0x1C0F, 0x4C16, 0xB6, 0x2F, 0x80, 0xD6, 0xD6, 0xFA, 0x14, 0x9C};

protected:
	~IMenuItemState () = default;
};
