/*
 * A window with nothing on screen that keeps only a content scale factor, starting at 1;
 * createWindow hands out a new one at each call.
 */
#include "platform/gui/Window.h"

#include "core/portable/RefCounted.h"

#include <cmath>

namespace {

class Window: public RefCounted,
			  public IWindow
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, IWindow> (this, iid, object);
	}
	int32_t retain () override { return RefCounted::retain (); }
	int32_t release () override { return RefCounted::release (); }

	float getContentScaleFactor () const override { return factor; }
	bool setContentScaleFactor (float newFactor) override
	{
		// NaN and infinity are refused along with zero and negatives, and the factor in use stays.
		if (!std::isfinite (newFactor) || newFactor <= 0)
			return false;
		factor = newFactor;
		return true;
	}

private:
	float factor = 1.f;
};

} // namespace

namespace WindowClasses {

IWindow* createWindow ()
{
	return new Window;
}

} // namespace WindowClasses
