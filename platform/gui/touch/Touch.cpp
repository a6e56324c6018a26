/*
 * Holds a reference-counted list of touches by id, and a feedback object that remembers what it
 * was last asked to show. Adding a touch first drops the entry with the same id, so a lookup finds
 * the latest point. The feedback overwrites its position and flags on each show and only the count
 * adds up.
 */
#include "platform/gui/Touch.h"

#include "core/portable/RefCounted.h"
#include "platform/gui/View.h"

#include <algorithm>

tresult TouchCollection::queryInterface (UIDRef iid, void** object)
{
	if (!object)
		return kInvalidArgument;
	if (iid == ITouchCollection::kIID || iid == IUnknown::kIID)
	{
		*object = static_cast<ITouchCollection*> (this);
		retain ();
		return kResultOk;
	}
	*object = nullptr;
	return kNoInterface;
}

int32_t TouchCollection::retain ()
{
	return ++references;
}

int32_t TouchCollection::release ()
{
	// Copied before the delete, because the member is gone afterwards.
	int32_t left = --references;
	if (left == 0)
		delete this;
	return left;
}

TouchCollection* TouchCollection::create ()
{
	return new TouchCollection;
}

// Writes point only on a match; for an unknown id the caller's value stays as it was.
bool TouchCollection::findTouch (TouchPoint& point, uint32_t touchId) const
{
	for (const auto& [id, found] : touches)
		if (id == touchId)
		{
			point = found;
			return true;
		}
	return false;
}

void TouchCollection::addTouch (uint32_t touchId, const TouchPoint& point)
{
	// Adding id 5 again to a list of 5, 7 gives 7, 5: the old entry goes and the new one lands at
	// the end.
	removeTouch (touchId);
	touches.emplace_back (touchId, point);
}

void TouchCollection::removeTouch (uint32_t touchId)
{
	// An unknown id removes nothing, which addTouch relies on for new touches.
	std::erase_if (touches, [touchId] (const auto& entry) { return entry.first == touchId; });
}

namespace {

class TouchFeedback: public RefCounted,
					 public ITouchFeedback
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, ITouchFeedback> (this, iid, object);
	}
	int32_t retain () override { return RefCounted::retain (); }
	int32_t release () override { return RefCounted::release (); }

	void setView (IView* newView) override { view = AutoPtr<IView>::shared (newView); }
	void show (Point where, uint32_t flags) override
	{
		shows++;
		lastPosition = where;
		lastFlags = flags;
	}
	IView* getView () const override { return view.get (); }
	int32_t countShows () const override { return shows; }
	Point getLastPosition () const override { return lastPosition; }
	uint32_t getLastFlags () const override { return lastFlags; }

private:
	AutoPtr<IView> view;
	int32_t shows = 0;
	Point lastPosition;
	uint32_t lastFlags = 0;
};

} // namespace

namespace TouchClasses {

ITouchFeedback* createFeedback ()
{
	return new TouchFeedback;
}

} // namespace TouchClasses
