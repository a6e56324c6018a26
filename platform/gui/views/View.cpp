/*
 * Makes views by class name or id, keeps a root view for each window and finds the views under a
 * point. Names become ids in findClass and ids become views in create; both try the two built-in
 * classes first and then the registered table. One View type serves both built-in classes, which
 * differ in whether they answer for IViewController.
 */
#include "platform/gui/View.h"

#include "platform/gui/ViewClassTable.h"

#include "views/RecordingView.h"

#include "core/portable/RefCounted.h"
#include "core/values/CString.h"
#include "core/values/Variant.h"

#include <vector>

namespace {

class View: public RefCounted,
			public RecordingView,
			public IViewController
{
public:
	View (const UID& classUid, bool bindable)
	: classUid (classUid),
	  bindable (bindable)
	{}

	tresult queryInterface (UIDRef iid, void** object) override
	{
		// The class implements the controller interface either way, so a view that is not bindable
		// has to refuse it before the general lookup would find it.
		if (iid == IViewController::kIID && !bindable)
		{
			if (object)
				*object = nullptr;
			return kNoInterface;
		}
		return queryInterfaceOf<RefCounted, IView, IViewController> (this, iid, object);
	}
	int32_t retain () override { return RefCounted::retain (); }
	int32_t release () override { return RefCounted::release (); }

	IUnknown* getWindow () const override { return nullptr; }
	const UID& getViewClassUid () const override { return classUid; }

	IUnknown* getController () const override { return controller.get (); }
	void setController (IUnknown* newController) override { controller = AutoPtr<IUnknown>::shared (newController); }

private:
	UID classUid;
	bool bindable;
	AutoPtr<IUnknown> controller;
};

} // namespace

namespace ViewClasses {

// Writes classUid only when the name is found, in the built-in branches and in the registered
// lookup alike.
bool findClass (UID& classUid, const CString& name)
{
	if (name == "View")
		classUid = kView;
	else if (name == "PlainView")
		classUid = kPlainView;
	else
		return findRegisteredClass (classUid, name);
	return true;
}

IView* create (const UID& classUid)
{
	if (classUid == kView)
		return new View (classUid, true);
	if (classUid == kPlainView)
		return new View (classUid, false);
	return createRegistered (classUid);
}

} // namespace ViewClasses

namespace {

struct WindowRoot
{
	// Compared by address only, while the root is held through an AutoPtr.
	IUnknown* window;
	AutoPtr<IView> root;
};

std::vector<WindowRoot>& windowRoots ()
{
	static std::vector<WindowRoot> roots;
	return roots;
}

bool contains (const Rect& rect, Point point)
{
	// Right and bottom edges lie outside, so neighbours never share a point: with views at 0..10
	// and 10..20, x = 10 belongs to the second.
	return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

} // namespace

namespace ViewClasses {

IView* findViewAt (IView* root, Point where)
{
	std::vector<IView*> views = findViewsAt (root, where);
	return views.empty () ? nullptr : views.back ();
}

// Lists the views from the root to the innermost one, or none when the root is null or missed. The
// depth limit ends the walk at 1001 views.
std::vector<IView*> findViewsAt (IView* root, Point where)
{
	std::vector<IView*> views;
	if (!root || !contains (root->getSize (), where))
		return views;
	IView* found = root;
	views.push_back (found);
	// Down the tree without recursion: each step moves into the topmost
	// child under the point, in that child's parent coordinates.
	for (int32_t depth = 0; depth < 1000; depth++)
	{
		Point local = where;
		// Children's rectangles are relative to this view: for one at left 20, top 10, the point
		// (25, 30) becomes (5, 20).
		found->convertPoint (local);
		IView* next = nullptr;
		for (int32_t index = found->countChildViews () - 1; index >= 0 && !next; index--)
		{
			IView* child = found->getChildView (index);
			if (child && contains (child->getSize (), local))
				next = child;
		}
		if (!next)
			break;
		found = next;
		views.push_back (found);
		where = local;
	}
	return views;
}

void setRootView (IUnknown* window, IView* root)
{
	auto& roots = windowRoots ();
	// Dropping the old entry first keeps one root per window, and makes a null root simply clear
	// it.
	std::erase_if (roots, [window] (const WindowRoot& entry) { return entry.window == window; });
	if (window && root)
		roots.push_back ({window, AutoPtr<IView>::shared (root)});
}

IView* getRootView (IUnknown* window)
{
	for (const WindowRoot& entry : windowRoots ())
		if (entry.window == window)
			return entry.root.get ();
	return nullptr;
}

} // namespace ViewClasses
