#pragma once
// The interfaces that a component answers besides those of its object node
// and its parameters: its life in the tree, the views it makes for skins and
// the context menus it extends.

#include "core/portable/IUnknown.h"
#include "core/portable/ResultCode.h"
#include "platform/guiapi/GraphicsTypes.h"
#include "platform/guiapi/IContextMenuHandler.h"

class CString;
class Variant;
struct IObject;

struct IComponent: IUnknown
{
	/** Takes the context (held while initialized) and initializes the children. */
	virtual tresult initialize (IUnknown* context) = 0;
	virtual tresult terminate () = 0;
	virtual bool canTerminate () = 0;

	static constexpr UID kIID {0x02213321, 0x9CA8, 0x464E, 0xA3, 0xB6, 0x81, 0x29, 0x2B, 0xF9, 0x2A, 0x58};

protected:
	~IComponent () = default;
};

struct IViewFactory: IUnknown
{
	/** A view that a skin asks for by name (one reference), or null. */
	virtual IUnknown* createView (const CString& name, const Variant& data, const Rect& bounds) = 0;

	static constexpr UID kIID {0x7BCC77C4, 0xA03D, 0x4BDF, 0xB7, 0xE1, 0xD1, 0x8C, 0xA0, 0xD5, 0x73, 0x8F};

protected:
	~IViewFactory () = default;
};
