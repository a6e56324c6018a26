/*
 * Holds a text parameter, where a change made by value or by text ends in fromString and its
 * comparison with the current text.
 */
#include "params/StringParam.h"

#include "core/values/Variant.h"

StringParam::StringParam (const CString& name)
: Parameter (name)
{}

StringParam::StringParam (const StringParam& other)
: Parameter (other)
{}

Variant StringParam::getValue () const
{
	return Variant (text.getObject (), true);
}

void StringParam::setValue (const Variant& value, bool update)
{
	flags &= ~kValueMark;
	// Values of other kinds are ignored, so a number does not become text here.
	if (value.isString ())
		fromString (String (value.getStringObject ()), update);
}

Variant StringParam::getMax () const
{
	return getMin ();
}

Variant StringParam::getDefault () const
{
	return Variant (defaultText.getObject (), true);
}

void StringParam::setDefault (const Variant& value)
{
	value.toString (defaultText);
}

// The passed Variant is ignored: the result is the current text.
void StringParam::toString (String& out, const Variant&) const
{
	out = text;
}

void StringParam::fromString (const String& newText, bool update)
{
	assign (text.compare (newText, true) != 0, update, [&] { text = newText; });
}
