#pragma once
// Lets the owner of a menu parameter add its own items to the menu that a
// view builds for the parameter. The GUI framework calls it.

#include "core/portable/IUnknown.h"

struct IMenuExtension: IUnknown
{
	/** The menu object is the framework's; it is only passed on. */
	virtual void extendMenu (IUnknown* menu) = 0;

	static constexpr UID kIID {0xA019385A, 0xE02C, 0x46E1, 0x9F, 0xE9, 0xE0, 0x83, 0x52, 0x86, 0x02, 0x44};

protected:
	~IMenuExtension () = default;
};
