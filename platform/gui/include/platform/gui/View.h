#pragma once
// Views of the GUI stand-in: plain objects made by class id through the
// plug-in manager. A view keeps typed properties 0 to 15 (Variants), a
// rectangle, its child views, an optional controller and counts of the
// redraws asked of it, so that tests can see what reached it.

#include "core/portable/IUnknown.h"
#include "platform/guiapi/GraphicsTypes.h"

#include <cstdint>
#include <vector>

class CString;
class Variant;

struct IView: IUnknown
{
	static constexpr int32_t kPropertyCount = 16;

	/** False (value unchanged) for an id outside 0..15 or a property never set. */
	virtual bool getViewProperty (Variant& value, int32_t id) const = 0;
	/** False for an id outside 0..15. */
	virtual bool setViewProperty (int32_t id, const Variant& value) = 0;
	virtual const Rect& getSize () const = 0;
	/** With invalidate, the whole new area is invalidated too. */
	virtual void setSize (const Rect& size, bool invalidate) = 0;
	virtual void invalidate (const Rect& area) = 0;
	virtual void update () = 0;
	/** A point of the parent's coordinates into this view's, in place. */
	virtual void convertPoint (Point& point) const = 0;
	/** The window that holds the view; null here (no windows). */
	virtual IUnknown* getWindow () const = 0;
	/** Takes over the caller's reference. */
	virtual void addChildView (IView* child) = 0;
	virtual int32_t countChildViews () const = 0;
	/** Null outside 0..count-1; no reference added. */
	virtual IView* getChildView (int32_t index) const = 0;
	/** Takes the child out of the view and lets its reference go; false
	    when it is not a child of the view. */
	virtual bool removeChildView (IView* child) = 0;
	/** The class id the view was made with. */
	virtual const UID& getViewClassUid () const = 0;

	// For tests --------------------------------------------------------------
	virtual int32_t countInvalidates () const = 0;
	virtual int32_t countUpdates () const = 0;
	/** How often the property was set. */
	virtual int32_t countPropertySets (int32_t id) const = 0;

	static constexpr UID kIID {0xF5B09F71, 0x6F3F, 0x4F03, 0xA5, 0x4A, 0xB2, 0x49, 0xB8, 0x29, 0x62, 0xD6};

protected:
	~IView () = default;
};

/** How a view is bound to the object that controls it. */
struct IViewController: IUnknown
{
	/** No reference added; null when none. */
	virtual IUnknown* getController () const = 0;
	/** Held with a reference. */
	virtual void setController (IUnknown* controller) = 0;

	static constexpr UID kIID {0x8186D4BB, 0x76B6, 0x46F6, 0x88, 0x9F, 0x9A, 0xD0, 0xEF, 0x50, 0x19, 0x81};

protected:
	~IViewController () = default;
};

namespace ViewClasses {

/** The plain view ("View"), with a controller binding. */
constexpr UID kView {0xC4066B8C, 0x0C33, 0x48CE, 0xBD, 0x9E, 0x6F, 0xBA, 0x69, 0x90, 0x92, 0x84};
/** A view without a controller binding ("PlainView"). */
constexpr UID kPlainView {0xC1ABEC3F, 0x8038, 0x4B10, 0xAD, 0x10, 0xA4, 0x83, 0x6E, 0x46, 0xCF, 0x4F};

/** The class id of a view class name ("View", "PlainView"); false when unknown. */
bool findClass (UID& classUid, const CString& name);
/** A new view of the class (one reference), or null for another class id. */
IView* create (const UID& classUid);

} // namespace ViewClasses

namespace ViewClasses {

/** The deepest view under a point given in the coordinates of the root's
    rectangle (its window's): the root when
    the point lies in its rectangle and in none of its children, else the
    search goes on in the last child that holds it (children drawn later lie
    on top). Null when the point is outside the root. No reference added. */
IView* findViewAt (IView* root, Point where);
/** The views findViewAt passes through, from the root down to the view it
    finds; empty when the point is outside the root. No references added. */
std::vector<IView*> findViewsAt (IView* root, Point where);

/** The root view of a window, held until another one (or null) is set. */
void setRootView (IUnknown* window, IView* root);
/** No reference added; null when the window has none. */
IView* getRootView (IUnknown* window);

} // namespace ViewClasses
