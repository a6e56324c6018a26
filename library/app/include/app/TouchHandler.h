#pragma once
// Touch input into the same handlers as the mouse. A control's
// createTouchHandler answers a touch adapter: TouchMouseAdapter turns each
// touch into the mouse event it stands for and drives a mouse handler with
// it; GestureAdapter hands gestures to the control's onGesture.

#include "platform/guiapi/GuiEvent.h"
#include "platform/guiapi/ITouchHandler.h"
#include "app/MouseHandler.h"

#include "core/object/Object.h"
#include "core/portable/RefCounted.h"

#include <cstdint>
#include <utility>
#include <vector>

struct IView;
struct ITouchFeedback;
class UserControl;

/** The common part of the adapters; the concrete one supplies IUnknown. */
class TouchHandler: public ITouchHandler
{
public:
	/** The view is retained. */
	explicit TouchHandler (IView* view);
	virtual ~TouchHandler ();

	void begin (const TouchEvent& event) override { onTouchBegin (event); }
	bool allowsOtherTouches () override { return false; }
	/** Sub-codes 0 to 2 to onTouchMove, all others to onOtherTouchEvent. */
	bool onTouchEvent (const TouchEvent& event) override;
	/** Sub-code 5 to onOtherTouchEvent, every other one to onTouchEnd. */
	void finish (const TouchEvent& event, bool canceled) override;
	bool getRequestedGesture (uint32_t& code, uint32_t& priority, int32_t index) const override;
	bool onGesture (const GuiEvent& event) override { return false; }

	/** The mouse event a touch stands for: at a known touch point, its
	    position converted into the view's coordinates, the keys with the
	    primary button, the state word as input kind, the time in seconds;
	    for an unknown one, an empty event. */
	static MouseEvent mouseEventFor (const TouchEvent& event, uint32_t subCode, IView* view);

	/** Filled by the creator before it returns the adapter. */
	void addRequestedGesture (uint32_t code, uint32_t priority);

protected:
	virtual bool onOtherTouchEvent (const TouchEvent& event) { return false; }
	virtual void onTouchBegin (const TouchEvent& event) {}
	virtual bool onTouchMove (const TouchEvent& event) { return true; }
	virtual void onTouchEnd (const TouchEvent& event, bool canceled) {}

	/** The mouse event the touch stands for, in the view's coordinates. */
	MouseEvent makeMouseEvent (const TouchEvent& event, uint32_t subCode) const;

	IView* view;
	std::vector<std::pair<uint32_t, uint32_t>> requestedGestures;
	AutoPtr<IMouseHandler> mouseHandler;
	uint32_t lastState = 0;
	Point lastPosition;
	uint32_t lastKeys = 0;
};

class TouchMouseAdapter: public Object,
						 public TouchHandler
{
public:
	/** The handler is taken over (the caller's reference). */
	TouchMouseAdapter (IView* view, IMouseHandler* handler);

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (Object)

	/** Dispatches; then, when handled and the handler asks for it, shows
	    touch feedback at the touch. */
	bool onTouchEvent (const TouchEvent& event) override;

	IMouseHandler* getMouseHandler () const { return mouseHandler.get (); }
	/** Made at the first feedback; null before. */
	ITouchFeedback* getFeedback () const { return feedback.get (); }

protected:
	void onTouchBegin (const TouchEvent& event) override;
	bool onTouchMove (const TouchEvent& event) override;
	void onTouchEnd (const TouchEvent& event, bool canceled) override;

private:
	AutoPtr<ITouchFeedback> feedback;
};

class GestureAdapter: public Object,
					  public TouchHandler
{
public:
	/** The control is not retained; its view is. */
	explicit GestureAdapter (UserControl* control);

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (Object)

	/** A copy with the position in the view's coordinates, to the control. */
	bool onGesture (const GuiEvent& event) override;

private:
	UserControl* control;
};
