/*
 * Makes a standard push button that calls a function. The function is wrapped in an Action, the
 * listener the control calls on a push; the other listener events are ignored.
 */
#include "mainwindow/ActionButton.h"

#include "core/object/Object.h"
#include "platform/gui/StandardControl.h"
#include "platform/gui/View.h"

namespace {

class Action final: public Object,
					public IStandardControlListener
{
public:
	explicit Action (std::function<void ()> action)
	: action (std::move (action))
	{}

	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<Object, IStandardControlListener> (this, iid, object);
	}
	// Object and the listener interface both declare the reference count's methods; these
	// overrides lead both to the one count in Object.
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	void onEditBegin () override {}
	void onPositionEdited (double) override {}
	void onItemChosen (int32_t) override {}
	void onTextEdited (const String&) override {}
	void onPushed () override
	{
		// Held: the action may take the button off the window.
		AutoPtr<Action> keep = AutoPtr<Action>::shared (this);
		// Calling an empty std::function would throw, so a button without an action does nothing.
		if (action)
			action ();
	}
	void onEditEnd () override {}

private:
	std::function<void ()> action;
};

} // namespace

namespace ActionButton {

IView* create (const Rect& place, const String& title, std::function<void ()> action)
{
	IView* view = StandardControls::create (StandardControlState::kButton, place);
	IStandardControl* control = StandardControls::find (view);
	if (!control)
	{
		if (view)
			view->release ();
		return nullptr;
	}
	// Starts from the control's present state, so that setting the title leaves the other fields
	// as they were.
	StandardControlState state = control->getState ();
	state.title = title;
	control->setState (state);
	// This local reference ends with the function; from then on the listener lives by the
	// control's reference.
	AutoPtr<Action> listener (new Action (std::move (action)));
	control->setListener (listener);
	return view;
}

} // namespace ActionButton
