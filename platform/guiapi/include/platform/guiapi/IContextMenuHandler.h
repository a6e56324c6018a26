#pragma once
// The interface through which the GUI layer asks the object behind a view
// for the entries of the context menu it is building: the object appends
// separators and command items to the menu (an IMenu). Choosing an item
// later runs its command through the item's handler.

#include "core/portable/IUnknown.h"
#include "core/portable/ResultCode.h"

struct IContextMenuHandler: IUnknown
{
	/** kResultOk when the object took part in the menu (it may have added
	    nothing); kNotImplemented leaves the menu to the objects further out. */
	virtual tresult appendContextMenu (IUnknown* menu) = 0;

	static constexpr UID kIID {0xFD66AD5F, 0x5086, 0x4D01, 0x87, 0xD7, 0xE5, 0x4A, 0x0F, 0x15, 0xD3, 0x5A};

protected:
	~IContextMenuHandler () = default;
};
