#pragma once
// Touch input of the GUI stand-in: the collection of the touch points of one
// touch event, found by touch id, and the visual feedback shown where a
// touch drives a handler that asks for it.

#include "core/portable/IUnknown.h"
#include "platform/guiapi/GraphicsTypes.h"

#include <cstdint>
#include <vector>

struct IView;

/** One touch point: where it is (screen terms) and when, in milliseconds. */
struct TouchPoint
{
	Point where;
	int64_t timeMs = 0;
};

struct ITouchCollection: IUnknown
{
	/** False (point untouched) for an id that is not in the collection. */
	virtual bool findTouch (TouchPoint& point, uint32_t touchId) const = 0;

	static constexpr UID kIID {0x9B4E2C71, 0x05DA, 0x4E38, 0x8F, 0x61, 0xC2, 0x7A, 0x30, 0xB5, 0x1E, 0x94};

protected:
	~ITouchCollection () = default;
};

/** Feedback drawn at a touch: bound to a view, shown at a position with the
    handler's flags. */
struct ITouchFeedback: IUnknown
{
	/** Held with a reference. */
	virtual void setView (IView* view) = 0;
	virtual void show (Point where, uint32_t flags) = 0;

	// For tests --------------------------------------------------------------
	virtual IView* getView () const = 0;
	virtual int32_t countShows () const = 0;
	virtual Point getLastPosition () const = 0;
	virtual uint32_t getLastFlags () const = 0;

	/** The class is made by this id as well. */
	static constexpr UID kIID {0x2A38F2E9, 0x2AD2, 0x4C3F, 0x9C, 0x46, 0xA6, 0xDD, 0xE5, 0xBF, 0x5A, 0xE6};

protected:
	~ITouchFeedback () = default;
};

/** The touch points of one event, as the GUI collects them. */
class TouchCollection: public ITouchCollection
{
public:
	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override;
	int32_t release () override;

	bool findTouch (TouchPoint& point, uint32_t touchId) const override;
	/** Replaces a point of the same id. */
	void addTouch (uint32_t touchId, const TouchPoint& point);
	void removeTouch (uint32_t touchId);

	static TouchCollection* create ();

private:
	TouchCollection () = default;
	virtual ~TouchCollection () = default;

	int32_t references = 1;
	std::vector<std::pair<uint32_t, TouchPoint>> touches;
};

namespace TouchClasses {

/** A new touch-feedback object (one reference). */
ITouchFeedback* createFeedback ();

} // namespace TouchClasses
