/*
 * Ties a standard control to a parameter in both directions. The parameter's type picks the kind
 * of control; create then makes the view, installs a binding as the control's listener and fills
 * in the first state. Changes of the parameter arrive in notify and redraw the control through
 * refresh, while the user's edits arrive in the listener methods, which write to the parameter and
 * mostly refresh afterwards. Once the parameter is destroyed, the binding stays behind with a null
 * parameter and a disabled control.
 */
#include "app/ParameterControl.h"

#include "core/object/FrameworkIds.h"
#include "core/object/Message.h"
#include "core/object/Object.h"
#include "core/values/String.h"
#include "core/values/Variant.h"
#include "params/IParameter.h"
#include "params/ParamCurve.h"
#include "platform/gui/StandardControl.h"
#include "platform/gui/View.h"

#include <algorithm>

namespace {

/** The most entries a combo box lists of a list parameter. */
constexpr int64_t kMaxComboItems = 1000;

/** Binds one control to one parameter. The control holds the binding; the
    binding keeps the parameter without a reference and forgets it when it
    goes. */
class ParameterControl final: public Object,
							  public IStandardControlListener
{
public:
	ParameterControl (IParameter* param, IStandardControl* control, const String& title)
	: param (param),
	  control (control),
	  title (title)
	{
		addObserverTo (param, asObserver ());
	}

	~ParameterControl () override
	{
		// After the destroyed message there is no subject left to unsubscribe from and no edit to
		// close.
		if (!param)
			return;
		removeObserverFrom (param, asObserver ());
		// The control went in the middle of an edit: the parameter's bracket
		// is closed, or it would take no more values from its device.
		if (editing)
			param->endEdit ();
	}

	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<Object, IStandardControlListener> (this, iid, object);
	}
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	void notify (ISubject*, IMessage& message) override
	{
		if (messageIdEquals (message, FrameworkIds::kDestroyed))
		{
			// Both go together: with the parameter gone, a later onEditEnd has no bracket to
			// close.
			param = nullptr;
			editing = false;
			// Starting from the control's present state keeps the last title and value on display;
			// just the enabled flag changes.
			StandardControlState state = control->getState ();
			state.enabled = false;
			control->setState (state);
			return;
		}
		refresh ();
	}

	/** The control shows the parameter as it is now. */
	void refresh ()
	{
		if (!param)
			return;
		// The state is built afresh and replaces the old one whole, so anything to be kept has to
		// be copied over here.
		StandardControlState state;
		state.title = title;
		// Whoever made the control said whether it holds a secret and
		// whether it is its dialog's default.
		state.secret = control->getState ().secret;
		state.isDefault = control->getState ().isDefault;
		state.enabled = param->isEnabled () && !param->hasFlag (IParameter::kReadOnly);
		switch (control->getKind ())
		{
		case StandardControlState::kCheckButton:
			state.position = param->getValue ().asFloat () != 0 ? 1 : 0;
			break;
		case StandardControlState::kSlider:
			// The curve's result is held to 0..1, the range of a slider position here.
			state.position = std::clamp (toNormalizedCurve (param, param->getNormalized ()), 0.0, 1.0);
			param->getString (state.text);
			break;
		case StandardControlState::kComboBox:
		{
			int64_t first = param->getMin ().asInt ();
			// The range is cut to the limit: a minimum of 0 and a maximum of 4999 list the values
			// 0 to 999.
			int64_t last = std::min (param->getMax ().asInt (), first + kMaxComboItems - 1);
			for (int64_t value = first; value <= last; value++)
			{
				String text;
				param->toString (text, Variant (value));
				state.items.push_back (text);
			}
			int64_t selected = param->getValue ().asInt () - first;
			// The selection counts from the minimum: with a minimum of 10, the value 12 selects
			// entry 2. A value outside the listed entries gives -1.
			state.selected = selected >= 0 && selected < int64_t (state.items.size ()) ? int32_t (selected) : -1;
			break;
		}
		case StandardControlState::kEntry:
			param->getString (state.text);
			break;
		default:
			break;
		}
		control->setState (state);
	}

	// IStandardControlListener
	void onEditBegin () override
	{
		// A second begin is ignored, so that beginEdit and endEdit stay paired.
		if (!param || editing)
			return;
		editing = true;
		param->beginEdit ();
	}
	void onPositionEdited (double position) override
	{
		if (!param)
			return;
		// A check button writes 0 or 1, split at 0.5. Other kinds send the position back through
		// the curve that refresh applied.
		if (control->getKind () == StandardControlState::kCheckButton)
			param->setValue (Variant (int64_t (position >= 0.5 ? 1 : 0)), true);
		else
			param->setNormalized (float (fromNormalizedCurve (param, position)), true);
		refresh ();
	}
	void onItemChosen (int32_t index) override
	{
		if (!param)
			return;
		// Reverses the offset used in refresh: entry 2 with a minimum of 10 writes 12.
		param->setValue (Variant (param->getMin ().asInt () + index), true);
		refresh ();
	}
	void onTextEdited (const String& text) override
	{
		if (!param)
			return;
		param->fromString (text, true);
		refresh ();
	}
	void onPushed () override
	{
		if (param)
			param->setValue (Variant (int64_t (1)), true);
	}
	void onEditEnd () override
	{
		if (!param || !editing)
			return;
		editing = false;
		param->endEdit ();
	}

private:
	IParameter* param;
	IStandardControl* control;
	String title;
	bool editing = false;
};

} // namespace

namespace ParameterControls {

int32_t kindOf (const IParameter* param)
{
	// A null parameter is switched on as -1 rather than dereferenced, and ends up without a
	// control kind.
	switch (param ? param->getType () : -1)
	{
	case IParameter::kToggle:
		return StandardControlState::kCheckButton;
	case IParameter::kInteger:
	case IParameter::kFloat:
		return StandardControlState::kSlider;
	case IParameter::kList:
		return StandardControlState::kComboBox;
	case IParameter::kString:
		return StandardControlState::kEntry;
	case IParameter::kCommand:
		return StandardControlState::kButton;
	default:
		return -1;
	}
}

IView* create (IParameter* param, const Rect& size, const String& title)
{
	int32_t kind = kindOf (param);
	if (kind < 0)
		return nullptr;
	IView* view = StandardControls::create (kind, size);
	IStandardControl* control = StandardControls::find (view);
	// A view that offers no standard control is of no use here, so it is released and the caller
	// gets null.
	if (!control)
	{
		if (view)
			view->release ();
		return nullptr;
	}
	// The AutoPtr gives up the creation reference at the end of the scope; from then on the
	// binding lives through the control's hold on its listener.
	AutoPtr<ParameterControl> binding (new ParameterControl (param, control, title));
	control->setListener (binding);
	binding->refresh ();
	return view;
}

} // namespace ParameterControls
