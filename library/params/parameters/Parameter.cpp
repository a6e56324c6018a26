/*
 * Implements the common parameter behaviour, with Parameter itself acting as an on/off toggle
 * whose value and default are bits in flags. Stepping, normalized positions and text go through
 * getValue, setValue and the limit getters, so a subclass that replaces those reuses the rest.
 * Changes reach the controller first, if kNotifyController is set, and then the parameter's own
 * dependents. The setters for flags, state, curve and formatter return without a signal when
 * nothing changes.
 */
#include "params/Parameter.h"
#include "params/GuiFrameworkIds.h"
#include "params/IController.h"
#include "params/IParamCurve.h"
#include "params/IParamResolver.h"
#include "params/IServiceLookup.h"

#include "core/object/BaseRuntime.h"
#include "core/object/FrameworkIds.h"
#include "core/object/Message.h"
#include "core/portable/Truncate.h"
#include "core/values/String.h"
#include "core/values/Variant.h"
#include "storage/Formatter.h"
#include "storage/IFormatter.h"

Parameter::Parameter (const CString& name)
: name (name)
{}

// The copy starts with a fresh Object base and shares curve and formatter with the source. The
// controller is not carried over; connect sets it.
Parameter::Parameter (const Parameter& other)
: Object (),
  tag (other.tag),
  flags (other.flags),
  state (other.state),
  name (other.name),
  curve (other.curve),
  formatter (other.formatter)
{}

Parameter::~Parameter ()
{
	// Sent at once through signalNow, because Parameter::signal defers and the object would be
	// gone by then.
	signalNow (FrameworkIds::kDestroyed);
	cancelSignals ();
	// The formatter goes before the curve (the members' reverse order).
}

tresult Parameter::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Object, IParameter> (this, iid, object);
}

void Parameter::signal (IMessage& message)
{
	// The deferred signal gets its own heap copy, since the caller's message need not outlive this
	// call.
	deferSignal (new Message (message));
}

void Parameter::signalChanged ()
{
	// A listener may drop the last outside reference during these calls, so the object holds
	// itself until both are done.
	AutoPtr<Parameter> keep = holdSelf ();
	notifyController (FrameworkIds::kChanged);
	Object::signalChanged ();
}

void Parameter::notifyController (const CString& messageId)
{
	if ((flags & kNotifyController) == 0 || controller == nullptr)
		return;
	if (AutoPtr<IObserver> observer = queryAs<IObserver> (controller))
	{
		AutoPtr<Message> message (new Message (messageId));
		observer->notify (asSubject (), *message);
	}
}

void Parameter::signalNow (const CString& messageId)
{
	AutoPtr<Message> message (new Message (messageId));
	// Naming Object::signal bypasses the deferring override above.
	Object::signal (*message);
}

void Parameter::rangeChanged ()
{
	AutoPtr<Parameter> keep = holdSelf ();
	notifyController (GuiFrameworkIds::kRangeChanged);
	signalNow (GuiFrameworkIds::kRangeChanged);
}

void Parameter::enable (bool newState)
{
	if (isEnabled () == newState)
		return;
	if (newState)
		flags &= ~kDisabled;
	else
		flags |= kDisabled;
	signalChanged ();
}

void Parameter::setFlag (uint32_t mask, bool newState)
{
	if (hasFlag (mask) == newState)
		return;
	if (newState)
		flags |= mask;
	else
		flags &= ~mask;
	// Only masks that meet kSignalledFlags cause a change signal; other bits switch silently.
	if (mask & kSignalledFlags)
		signalChanged ();
}

void Parameter::setState (uint32_t value)
{
	if (value == state)
		return;
	state = value;
	signalChanged ();
}

void Parameter::connect (IController* newController, uint32_t newTag)
{
	controller = newController;
	tag = newTag;
}

void Parameter::performUpdate ()
{
	if (controller)
		controller->paramChanged (this);
}

bool Parameter::updatesBeforeChange () const
{
	// The idle variant applies only outside a beginEdit and endEdit pair, as kEditing is set
	// between them.
	return (flags & kUpdateBeforeChange) || ((flags & kUpdateBeforeChangeIdle) && (flags & kEditing) == 0);
}

void Parameter::beginEdit ()
{
	AutoPtr<Parameter> keep = holdSelf ();
	// Set before the callbacks so that the controller and listeners already see the edit as
	// running. One bit holds it, so nested edits are not counted: the first endEdit ends them all.
	flags |= kEditing;
	if (controller)
		controller->paramEdit (this, true);
	signalNow (GuiFrameworkIds::kBeginEdit);
}

void Parameter::endEdit ()
{
	AutoPtr<Parameter> keep = holdSelf ();
	flags &= ~kEditing;
	if (controller)
		controller->paramEdit (this, false);
	signalNow (GuiFrameworkIds::kEndEdit);
}

// The controller's own IParamResolver comes first; failing that, its IServiceLookup is asked for
// one. Without a controller or a resolver the result is 0.
int64_t Parameter::resolve ()
{
	IParameter* param = getInterface ();
	IController* owner = param ? param->getController () : nullptr;
	if (owner == nullptr)
		return 0;
	AutoPtr<IParamResolver> resolver = queryAs<IParamResolver> (owner);
	if (!resolver)
		if (AutoPtr<IServiceLookup> lookup = queryAs<IServiceLookup> (owner))
			resolver = queryAs<IParamResolver> (lookup->lookupService (FrameworkIds::kResolver));
	return resolver ? resolver->resolveParam (param) : 0;
}

// Values ------------------------------------------------------------------------

Variant Parameter::getValue () const
{
	return Variant (int64_t ((flags & kToggleValue) ? 1 : 0));
}

void Parameter::setValue (const Variant& value, bool update)
{
	flags &= ~kValueMark;
	bool on = boundValue (value).getInt () != 0;
	bool changed = on != ((flags & kToggleValue) != 0);
	assign (changed, update, [&] {
		if (on)
			flags |= kToggleValue;
		else
			flags &= ~kToggleValue;
	});
}

Variant Parameter::getMin () const
{
	return Variant (int64_t (0));
}

Variant Parameter::getMax () const
{
	return Variant (int64_t (1));
}

Variant Parameter::getDefault () const
{
	return Variant (int64_t ((flags & kToggleDefault) ? 1 : 0));
}

void Parameter::setDefault (const Variant& value)
{
	if (Formatter::integerOf (value) != 0)
		flags |= kToggleDefault;
	else
		flags &= ~kToggleDefault;
}

Variant Parameter::boundValue (const Variant& value) const
{
	// Integers outside the toggle's range are pulled in: 7 becomes 1 and -3 becomes 0.
	int64_t read = Formatter::integerOf (value);
	return Variant (int64_t (read < 0 ? 0 : (read > 1 ? 1 : read)));
}

namespace {

/** An integer as the stepping reads it: only the low 32 bits count. */
int32_t lowBits (const Variant& value)
{
	return static_cast<int32_t> (static_cast<uint32_t> (Formatter::integerOf (value)));
}

} // namespace

void Parameter::increment ()
{
	int32_t value = lowBits (getValue ());
	if (value < lowBits (getMax ()))
		setValue (Variant (int64_t (value) + 1), true);
}

void Parameter::decrement ()
{
	int32_t value = lowBits (getValue ());
	if (value > lowBits (getMin ()))
		setValue (Variant (int64_t (value) - 1), true);
}

void Parameter::takeValue (IParameter* other, bool update)
{
	if (other == nullptr)
		return;
	// With equal limits, or for text, the value is taken as it is. Otherwise the relative position
	// counts: 50 on 0 to 100 becomes 5 on 0 to 10.
	if (getType () == kString || (getMin () == other->getMin () && getMax () == other->getMax ()))
		setValue (other->getValue (), update);
	else
		setNormalized (other->getNormalized (), update);
}

float Parameter::getNormalized () const
{
	return valueToNormalized (getValue ());
}

void Parameter::setNormalized (float position, bool update)
{
	setValue (normalizedToValue (position), update);
}

float Parameter::valueToNormalized (const Variant& value) const
{
	double min = Formatter::numberOf (getMin ());
	double range = Formatter::numberOf (getMax ()) - min;
	if (range == 0)
		return 0.f;
	return Core::narrowToFloat ((Formatter::numberOf (value) - min) / range);
}

Variant Parameter::normalizedToValue (float position) const
{
	double min = Formatter::numberOf (getMin ());
	return Variant (min + double (position) * (Formatter::numberOf (getMax ()) - min));
}

// Curve, formatter, text --------------------------------------------------------

void Parameter::setCurve (IParamCurve* newCurve)
{
	if (newCurve == curve.get ())
		return;
	// shared takes a reference of its own, so the caller still has to release the one it holds.
	curve = AutoPtr<IParamCurve>::shared (newCurve);
	signalChanged ();
}

void Parameter::setFormatter (IFormatter* newFormatter)
{
	if (newFormatter == formatter.get ())
		return;
	formatter = AutoPtr<IFormatter>::shared (newFormatter);
	signalChanged ();
}

void Parameter::toString (String& text, const Variant& value) const
{
	// A normalized formatter works on the 0 to 1 position, any other on the value itself;
	// fromString makes the same choice in reverse.
	if (!formatter)
		value.toString (text);
	else if (formatter->isNormalized ())
		formatter->print (text, Variant (double (valueToNormalized (value))));
	else
		formatter->print (text, value);
}

void Parameter::getString (String& text) const
{
	toString (text, getValue ());
}

void Parameter::fromString (const String& text, bool update)
{
	if (formatter)
	{
		Variant scanned;
		// Text the formatter cannot scan leaves the value untouched.
		if (!formatter->scan (scanned, text))
			return;
		if (formatter->isNormalized ())
			setNormalized (Core::narrowToFloat (Formatter::numberOf (scanned)), update);
		else
			setValue (scanned, update);
		return;
	}
	Variant read;
	read.fromString (text);
	// Without a formatter only a text read as 1 switches on; 2 switches off.
	setValue (Variant (int64_t (Formatter::integerOf (read) == 1 ? 1 : 0)), update);
}

// Class services ------------------------------------------------------------------

Parameter* Parameter::createByClassName (const CString& className)
{
	// The registry also creates classes that are not parameters, so the result is checked before
	// the cast and released if it does not fit. On success the caller takes over the reference.
	Object* object = BaseRuntime::instance ().getClassRegistry ().createObject (className.str ());
	if (object == nullptr)
		return nullptr;
	if (object->canCast (Parameter::classRecord))
		return static_cast<Parameter*> (object);
	object->release ();
	return nullptr;
}

// Lets a string drive a numeric parameter. Numbers go straight to setValue; for an integer or
// float type other input is parsed as text first, so "12" passes 12 to setValue without the
// formatter, and only text that fails to parse goes to fromString. A string type is always given
// text, and types not listed here take the value as it is.
void Parameter::setParamValue (IParameter* param, const Variant& value, bool update)
{
	if (param == nullptr)
		return;
	int32_t type = param->getType ();
	bool integer = type == kToggle || type == kInteger || type == kList;
	if (!(integer || type == kFloat || type == kString) || (type != kString && value.isNumeric ()))
	{
		param->setValue (value, update);
		return;
	}
	String text;
	value.toString (text);
	if (integer)
	{
		int64_t read = 0;
		if (text.getIntValue (read))
			return param->setValue (Variant (read), update);
	}
	else if (type == kFloat)
	{
		double read = 0;
		if (text.getFloatValue (read))
			return param->setValue (Variant (read), update);
	}
	param->fromString (text, update);
}
