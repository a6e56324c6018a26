/*
 * Makes a dynamics block's parameters available as one editable curve. loadDefinition resolves
 * parameter paths into the slots of curve, and the getters, setters and edit calls all go through
 * those slots, any of which may be null. In the other direction, a change to a curve parameter
 * arrives in notify, which just raises changePending; onIdle later turns the flag into a single
 * dynamicsChanged signal. createView builds the displays that read the curve through
 * IDynamicsCurve.
 */
#include "speaker/blocks/DynamicsComponent.h"

#include "audioviews/displays/DynamicsCurveDisplay.h"

#include "app/ExtensionTable.h"
#include "core/object/Message.h"
#include "params/IParameter.h"
#include "platform/gui/View.h"

#include <strings.h>

DEFINE_CLASS (DynamicsComponent, RemoteComponent, "DynamicsComponent");

namespace {

const CString kChanged ("changed");
const CString kDynamicsChanged ("dynamicsChanged");

IUnknown* createDynamicsComponent (const CString&, IUnknown*, int32_t)
{
	return (new DynamicsComponent)->asUnknown ();
}
// The comma expression drops the result of add and yields true, so the registration runs as a side
// effect of initialising this constant.
const bool registered = (ExtensionTable::instance ().add ("DynamicsComponent", createDynamicsComponent), true);

// The fallback stands in for a missing parameter only. A parameter that exists but holds neither
// an integer nor a float reads as 0.
float floatOf (const IParameter* param, float fallback)
{
	if (!param)
		return fallback;
	const Variant value = param->getValue ();
	if (value.isInt ())
		return float (value.asInt ());
	if (value.isFloat ())
		return float (value.asFloat ());
	return 0.f;
}

/** A parameter the user may change: enabled and not read-only. */
bool isEditable (const IParameter* param)
{
	return param && param->isEnabled () && !param->hasFlag (IParameter::kReadOnly);
}

} // namespace

DynamicsComponent::DynamicsComponent (const String& name)
: RemoteComponent (name)
{}

tresult DynamicsComponent::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<RemoteComponent, IDynamicsCurve, IDisplaySource> (this, iid, object);
}

// The position in the list is the type number returned, so the order must stay in step with the
// type constants. Case is ignored: "expander" gives 1. Null or unknown text gives kCompressor.
int32_t DynamicsComponent::typeFromText (const char* text)
{
	static const char* const names[] = {"Compressor", "Expander", "CompLimiter", "ExpanderComp", "InnerRange"};
	for (int32_t i = 0; text && i < 5; i++)
		if (strcasecmp (text, names[i]) == 0)
			return i;
	return kCompressor;
}

bool DynamicsComponent::isCurveParameter (IParameter* param) const
{
	// Unbound slots are null, so without this test a null parameter would match one of them.
	if (!param)
		return false;
	for (IParameter* known : curve)
		if (known == param)
			return true;
	return false;
}

tresult DynamicsComponent::initialize (IUnknown* context)
{
	getParams ().setNotifyController (true);
	return RemoteComponent::initialize (context);
}

void DynamicsComponent::notify (ISubject* subject, IMessage& message)
{
	// With displayCount at zero the change is not recorded, and no signal follows from it.
	if (displayCount > 0 && messageIdEquals (message, kChanged))
	{
		AutoPtr<IParameter> param = queryAs<IParameter> (subject);
		if (isCurveParameter (param))
			changePending = true;
	}
	// Reached for every message, whether or not it raised the flag. The call names Object, so an
	// override in RemoteComponent would be bypassed.
	Object::notify (subject, message);
}

// Merges bursts: ten parameter changes between two idle calls lead to one signal.
void DynamicsComponent::onIdle ()
{
	if (!changePending)
		return;
	// Cleared before signalling, so that a change made by a receiver during the signal raises the
	// flag again and is reported at the next idle call.
	changePending = false;
	Message changed (kDynamicsChanged);
	signal (changed);
}

void DynamicsComponent::loadDefinition (const Attributes& attributes)
{
	// A missing attribute gives an empty string. The text is returned by value because the local
	// String ends with the call.
	auto textOf = [] (const Attributes& list, const char* key) {
		Variant value;
		String text;
		if (list.getAttribute (value, key))
			value.toString (text);
		return MutableCString (text);
	};
	dynamicsType = typeFromText (textOf (attributes, "dynamicsType").str ());

	Variant value;
	Attributes* params =
		attributes.getAttribute (value, "params") ? unknownCast<Attributes> (value.getObject ()) : nullptr;
	// Without a "params" set the type has already been updated, but the curve slots keep what they
	// held.
	if (!params)
		return;
	// kCurveKeys and curve run in parallel: key i names the path for slot i. A missing or empty
	// path clears its slot.
	for (int32_t i = 0; i < kCurveCount; i++)
	{
		MutableCString path = textOf (*params, kCurveKeys[i]);
		curve[i] = path.isEmpty () ? nullptr : findParameterByPath (String (path.str ()));
	}
}

IUnknown* DynamicsComponent::createView (const CString& name, const Variant& data, const Rect& bounds)
{
	// The accepted names differ only in the custom style value. An unknown name returns null
	// before a display is allocated.
	StyleFlags style {16, 0};
	if (name == "CurveDisplay")
		style.custom = 0;
	else if (name == "CurveMicroDisplay")
		style.custom = 2;
	else if (name == "CurveSelectDisplay")
		style.custom = 10;
	else
		return nullptr;
	auto* display = new DynamicsCurveDisplay (bounds, static_cast<IDynamicsCurve*> (this), style);
	return display->getView ();
}

// Curve parameters ----------------------------------------------------------------------------

IParameter* DynamicsComponent::ratio (int32_t index) const
{
	// Relies on the three ratio slots lying next to each other from kBaseRatio: index 2 reads
	// curve[kBaseRatio + 2]. Any index outside 0 to 2 gives null, which the callers accept.
	return index >= 0 && index < 3 ? curve[kBaseRatio + index] : nullptr;
}

IParameter* DynamicsComponent::threshold (int32_t index) const
{
	return index >= 0 && index < 3 ? curve[kRootThreshold + index] : nullptr;
}

// Null, disabled and read-only parameters are ignored here, so the public edit methods can pass on
// a slot or lookup result unchecked.
void DynamicsComponent::edit (IParameter* param, bool begin)
{
	if (!isEditable (param))
		return;
	if (begin)
		param->beginEdit ();
	else
		param->endEdit ();
}

void DynamicsComponent::set (IParameter* param, float value)
{
	if (isEditable (param))
		param->setValue (Variant (double (value)), true);
}

void DynamicsComponent::editRatio (bool begin, int32_t index)
{
	edit (ratio (index), begin);
}

void DynamicsComponent::editThreshold (bool begin, int32_t index)
{
	edit (threshold (index), begin);
}

void DynamicsComponent::editKnee (bool begin)
{
	edit (curve[kKnee], begin);
}

void DynamicsComponent::setRatio (int32_t index, float value)
{
	set (ratio (index), value);
}

void DynamicsComponent::setThreshold (int32_t index, float value)
{
	set (threshold (index), value);
}

void DynamicsComponent::setKnee (float value)
{
	set (curve[kKnee], value);
}

float DynamicsComponent::getRatio (int32_t, int32_t index)
{
	// An unbound ratio reads as 1, and the first argument plays no part in the lookup.
	return floatOf (ratio (index), 1.f);
}

float DynamicsComponent::getThreshold (int32_t, int32_t index)
{
	return floatOf (threshold (index), -144.f);
}

float DynamicsComponent::getKnee (int32_t)
{
	return floatOf (curve[kKnee], 0.f);
}

// A block without an active parameter counts as active; otherwise any non-zero value does.
bool DynamicsComponent::isActive ()
{
	IParameter* active = curve[kActive];
	return !active || active->getValue ().asInt () != 0;
}

// Leaves both arguments untouched when the parameter is unbound, so the caller must set them
// beforehand.
void DynamicsComponent::getLevelRange (float& min, float& max)
{
	IParameter* param = curve[kMidHighThreshold];
	if (!param)
		return;
	min = float (param->getMin ().asFloat ());
	max = float (param->getMax ().asFloat ());
}
