// How skins and scripts read and write every parameter by name.

#include "params/IParamCurve.h"
#include "params/ParamCurveRegistry.h"
#include "params/Parameter.h"

#include "core/object/BaseRuntime.h"
#include "core/object/ClassRegistry.h"
#include "core/object/IMessage.h"
#include "core/portable/Truncate.h"
#include "core/values/String.h"
#include "core/values/Variant.h"
#include "storage/Formatter.h"
#include "storage/IFormatter.h"

namespace {

Variant integer (int64_t value)
{
	return Variant (value);
}

/** A string Variant holding its own reference to the text. */
Variant textVariant (const String& text)
{
	return Variant (text.getObject (), true);
}

/** The text of a string Variant, the empty text for any other kind. */
String textOf (const Variant& value)
{
	return value.isString () ? String (value.getStringObject ()) : String ();
}

/** A string's text converted to ASCII; the empty name for any other kind. */
MutableCString asciiName (const Variant& value)
{
	return value.isString () ? MutableCString (textOf (value), TextEncoding::kASCII) : MutableCString ();
}

} // namespace

// Floats are truncated first, so 0.5 counts as false and -1.5 as true. Strings and other kinds are
// false whatever they contain.
bool Parameter::readBool (const Variant& value)
{
	if (value.isInt ())
		return value.getInt () != 0;
	if (value.isFloat ())
		return Core::truncateToInt64 (value.getFloat ()) != 0;
	return false;
}

// The update flag is the optional second argument; when it is missing the change is made with
// update false.
bool Parameter::readUpdate (IMessage& message)
{
	return message.getArgCount () >= 2 && readBool (message.getArg (1));
}

// Names not listed here go to Object, whose result is returned. Flags are reported as the integers
// 0 and 1.
bool Parameter::getProperty (Variant& value, const CString& property)
{
	if (property == "type")
		value = integer (getType ());
	else if (property == "value")
		value = getValue ();
	else if (property == "min")
		value = getMin ();
	else if (property == "max")
		value = getMax ();
	else if (property == "default")
		value = getDefault ();
	else if (property == "name")
	{
		String text;
		name.toString (text, TextEncoding::kASCII);
		// textVariant keeps its own reference, so the text outlives the local String.
		value = textVariant (text);
	}
	else if (property == "string")
	{
		String text;
		getString (text);
		value = textVariant (text);
	}
	else if (property == "enabled")
		value = integer (isEnabled () ? 1 : 0);
	else if (property == "signalAlways")
		value = integer (hasFlag (kSignalAlways) ? 1 : 0);
	else
		return Object::getProperty (value, property);
	return true;
}

// Value and string are written with update false; a script that wants an update calls setValue or
// fromString through invokeMethod with a second argument. A known name returns true even if its
// value was ignored. The type is not matched here and falls through to Object.
bool Parameter::setProperty (const CString& property, const Variant& value)
{
	// Uses setParamValue rather than setValue, so that a number given as text is parsed for
	// numeric types.
	if (property == "value")
		setParamValue (this, value, false);
	else if (property == "name")
		setName (asciiName (value));
	else if (property == "min")
		setMin (value);
	else if (property == "max")
		setMax (value);
	else if (property == "default")
		setDefault (value);
	else if (property == "string")
		fromString (textOf (value), false);
	else if (property == "enabled")
		enable (readBool (value));
	else if (property == "signalAlways")
		setFlag (kSignalAlways, readBool (value));
	else
		return Object::setProperty (property, value);
	return true;
}

// Among the methods handled here, only getNormalized, isType and a setCurve without an argument
// write result; the other branches leave it as it came.
bool Parameter::invokeMethod (Variant& result, IMessage& message)
{
	const CString& method = message.getID ();
	const Variant& first = message.getArg (0);
	if (method == "setValue")
		setParamValue (this, first, readUpdate (message));
	else if (method == "fromString")
		fromString (textOf (first), readUpdate (message));
	else if (method == "setNormalized")
		setNormalized (Core::narrowToFloat (Formatter::numberOf (first)), readUpdate (message));
	else if (method == "getNormalized")
		result = Variant (double (getNormalized ()));
	else if (method == "setFormatter")
	{
		// An object that offers no IFormatter yields null, which removes the current formatter.
		AutoPtr<IFormatter> newFormatter = queryAs<IFormatter> (first.getObject ());
		setFormatter (newFormatter);
	}
	else if (method == "setCurve")
	{
		if (message.getArgCount () < 1)
		{
			// Without an argument the curve stays as it is and the script gets 0.
			result = integer (0);
			return true;
		}
		MutableCString curveName;
		first.toCString (curveName);
		// The AutoPtr adopts the new curve and drops it at the end of the block; setCurve has
		// taken its own reference by then.
		AutoPtr<IParamCurve> newCurve (ParamCurveRegistry::instance ().createCurve (curveName));
		setCurve (newCurve);
	}
	else if (method == "isType")
	{
		MutableCString className = asciiName (first);
		const ClassRecord* record = BaseRuntime::instance ().getClassRegistry ().findClass (className.str ());
		// An unregistered name gives 0. Base classes match too, so a ListParam answers 1 to
		// "IntParam".
		result = integer (record && canCast (*record) ? 1 : 0);
	}
	else
		return Object::invokeMethod (result, message);
	return true;
}
