#include "platform/gui/UserControlView.h"

#include "app/IUserControlCallback.h"
#include "platform/gui/Window.h"

#include "core/portable/RefCounted.h"
#include "core/values/Variant.h"

#include <array>
#include <atomic>

namespace {

class UserControlView: public RefCounted,
					   public IView,
					   public IUserControlView,
					   public IViewEventHandler,
					   public IUserControlViewDriver
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, IView, IUserControlView, IViewEventHandler, IUserControlViewDriver> (
			this, iid, object);
	}
	int32_t retain () override { return RefCounted::retain (); }
	int32_t release () override { return RefCounted::release (); }

	// IView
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
		size = newSize;
		if (invalidateIt)
			invalidate ({0, 0, size.getWidth (), size.getHeight ()});
	}
	void invalidate (const Rect&) override { invalidates++; }
	void update () override { updates++; }
	void convertPoint (Point& point) const override
	{
		point.x -= size.left;
		point.y -= size.top;
	}
	/** A window of its own, so that controls can ask for the scale factor. */
	IUnknown* getWindow () const override { return window.get (); }
	void addChildView (IView* child) override
	{
		if (child)
			children.emplace_back (child);
	}
	int32_t countChildViews () const override { return int32_t (children.size ()); }
	IView* getChildView (int32_t index) const override
	{
		return index >= 0 && index < countChildViews () ? children[size_t (index)].get () : nullptr;
	}
	const UID& getViewClassUid () const override { return ViewClasses::kUserControlView; }
	int32_t countInvalidates () const override { return invalidates; }
	int32_t countUpdates () const override { return updates; }
	int32_t countPropertySets (int32_t id) const override { return valid (id) ? sets[size_t (id)] : 0; }

	// IUserControlView
	void setCallback (IUserControlCallback* newCallback) override
	{
		callback = AutoPtr<IUserControlCallback>::shared (newCallback);
	}
	IUserControlCallback* getCallback () const override { return callback.get (); }

	// IViewEventHandler
	bool handleEvent (const GuiEvent& event) override
	{
		ownEvents.push_back (event);
		return ownAnswer;
	}

	// IUserControlViewDriver
	bool injectEvent (const GuiEvent& event) override
	{
		// The callback may let go of the view while it handles the event.
		AutoPtr<IUserControlCallback> held = callback;
		AutoPtr<IView> self = AutoPtr<IView>::shared (this);
		return held && held->onEvent (event);
	}
	void setOwnAnswer (bool handled) override { ownAnswer = handled; }
	const std::vector<GuiEvent>& getOwnEvents () const override { return ownEvents; }
	void clearOwnEvents () override { ownEvents.clear (); }

private:
	std::array<Variant, kPropertyCount> properties;
	std::array<bool, kPropertyCount> isSet {};
	std::array<int32_t, kPropertyCount> sets {};
	Rect size {0, 0, 100, 100};
	std::vector<AutoPtr<IView>> children;
	AutoPtr<IUserControlCallback> callback;
	AutoPtr<IWindow> window {WindowClasses::createWindow ()};
	std::vector<GuiEvent> ownEvents;
	bool ownAnswer = false;
	int32_t invalidates = 0;
	int32_t updates = 0;

	static bool valid (int32_t id) { return id >= 0 && id < kPropertyCount; }
};

std::atomic<bool> refused {false};

} // namespace

namespace ViewClasses {

IView* createUserControlView ()
{
	return refused ? nullptr : new UserControlView;
}

void refuseUserControlViews (bool refuse)
{
	refused = refuse;
}

} // namespace ViewClasses
