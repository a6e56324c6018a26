#pragma once
// What every view of the stand-in keeps and answers: its properties with a
// count of sets each, its rectangle, its children, and counts of invalidates
// and updates, so tests read what was done to a view. A view class derives
// from it and adds its class id, its window and its own interfaces.

#include "platform/gui/ScreenHooks.h"
#include "platform/gui/View.h"
#include "platform/gui/Window.h"

#include "core/portable/RefCounted.h"
#include "core/values/Variant.h"

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

class RecordingView: public IView
{
public:
	explicit RecordingView (const Rect& size = Rect ())
	: size (size)
	{}

	bool getViewProperty (Variant& value, int32_t id) const override
	{
		if (!valid (id) || !isSet[size_t (id)])
			return false;
		value = properties[size_t (id)];
		return true;
	}
	bool setViewProperty (int32_t id, const Variant& value) override
	{
		if (!valid (id))
			return false;
		properties[size_t (id)] = value;
		properties[size_t (id)].share ();
		isSet[size_t (id)] = true;
		sets[size_t (id)]++;
		return true;
	}
	const Rect& getSize () const override { return size; }
	void setSize (const Rect& newSize, bool invalidateIt) override
	{
		Rect old = size;
		size = newSize;
		if (invalidateIt)
			invalidate ({0, 0, size.getWidth (), size.getHeight ()});
		if (old == newSize)
			return;
		// A screen shows the view where it is now and no longer where it
		// was, whether or not its content is to be drawn again.
		if (IViewRedrawListener* listener = ScreenHooks::getRedrawListener ())
		{
			listener->onInvalidate (this, shifted (old, -int64_t (size.left), -int64_t (size.top)));
			if (!invalidateIt)
				listener->onInvalidate (this, {0, 0, size.getWidth (), size.getHeight ()});
		}
	}
	void invalidate (const Rect& area) override
	{
		invalidates++;
		if (IViewRedrawListener* listener = ScreenHooks::getRedrawListener ())
			listener->onInvalidate (this, area);
	}
	void update () override
	{
		updates++;
		if (IViewRedrawListener* listener = ScreenHooks::getRedrawListener ())
			listener->onUpdate (this);
	}
	void convertPoint (Point& point) const override
	{
		point.x -= size.left;
		point.y -= size.top;
	}
	void addChildView (IView* child) override
	{
		if (!child)
			return;
		children.emplace_back (child);
		takeWindowScale (child);
		if (IViewRedrawListener* listener = ScreenHooks::getRedrawListener ())
			listener->onInvalidate (this, child->getSize ());
	}
	int32_t countChildViews () const override { return int32_t (children.size ()); }
	IView* getChildView (int32_t index) const override
	{
		return index >= 0 && index < countChildViews () ? children[size_t (index)].get () : nullptr;
	}
	bool removeChildView (IView* child) override
	{
		for (auto it = children.begin (); it != children.end (); ++it)
			if (it->get () == child)
			{
				// Out of the list first: the child may hold the last
				// reference to something that looks at this view.
				AutoPtr<IView> held = std::move (*it);
				children.erase (it);
				if (IViewRedrawListener* listener = ScreenHooks::getRedrawListener ())
					listener->onInvalidate (this, held->getSize ());
				return true;
			}
		return false;
	}
	int32_t countInvalidates () const override { return invalidates; }
	int32_t countUpdates () const override { return updates; }
	int32_t countPropertySets (int32_t id) const override { return valid (id) ? sets[size_t (id)] : 0; }

private:
	std::array<Variant, kPropertyCount> properties;
	std::array<bool, kPropertyCount> isSet {};
	std::array<int32_t, kPropertyCount> sets {};
	Rect size;
	std::vector<AutoPtr<IView>> children;
	int32_t invalidates = 0;
	int32_t updates = 0;

	static bool valid (int32_t id) { return id >= 0 && id < kPropertyCount; }

	static Rect shifted (const Rect& rect, int64_t dx, int64_t dy)
	{
		auto cut = [] (int64_t value) { return int32_t (std::clamp<int64_t> (value, INT32_MIN, INT32_MAX)); };
		return {cut (rect.left + dx), cut (rect.top + dy), cut (rect.right + dx), cut (rect.bottom + dy)};
	}

	/** The child and the views inside it take this view's window scale, so
	    that a view added to a window's tree draws at the window's scale
	    from the start (views read it when they are attached). */
	void takeWindowScale (IView* child) const
	{
		AutoPtr<IWindow> window = queryAs<IWindow> (getWindow ());
		if (!window)
			return;
		float factor = window->getContentScaleFactor ();
		std::vector<IView*> pending {child};
		for (size_t next = 0; next < pending.size () && next < kMaxScaleViews; next++)
		{
			IView* view = pending[next];
			if (AutoPtr<IWindow> own = queryAs<IWindow> (view->getWindow ()))
				if (own.get () != window.get () && own->getContentScaleFactor () != factor)
					own->setContentScaleFactor (factor);
			for (int32_t index = 0; index < view->countChildViews (); index++)
				if (IView* inner = view->getChildView (index))
					pending.push_back (inner);
		}
	}

	static constexpr size_t kMaxScaleViews = 1 << 20;
};
