/*
 * A parameter whose value is a 32-bit colour, readable as an integer, a normalized position or
 * text. Changes by value, text or palette step all end in setColor, which signals and optionally
 * updates. The palette in the holder supplies the next and previous colours for stepping.
 */
#include "params/Color.h"
#include "params/ColorParam.h"

#include "core/portable/Truncate.h"
#include "core/values/String.h"
#include "core/values/Variant.h"
#include "storage/Formatter.h"

ColorParam::ColorParam (const CString& name)
: Parameter (name)
{}

ColorParam::ColorParam (const ColorParam& other)
: Parameter (other),
  paletteHolder (other.paletteHolder),
  color (other.color)
{}

tresult ColorParam::queryInterface (UIDRef iid, void** object)
{
	// The holder is a member, so this pointer is good only while the parameter lives.
	if (object && iid == IPaletteProvider::kIID)
	{
		*object = static_cast<IPaletteProvider*> (&paletteHolder);
		return kResultOk;
	}
	return queryInterfaceOf<Parameter, IColorParam> (this, iid, object);
}

void ColorParam::setColor (uint32_t colour, bool update)
{
	// An unchanged colour ends here, so even update = true runs no performUpdate.
	if (colour == color)
		return;
	color = colour;
	// A listener may drop the last reference during the signal, and performUpdate still needs the
	// object.
	AutoPtr<Parameter> keep = holdSelf ();
	signalChanged ();
	if (update)
		performUpdate ();
}

Variant ColorParam::getValue () const
{
	// Goes through int32_t, so colours with the top bit set read as negative: 0xFF000000 gives
	// -16777216. setValue's cast to uint32_t turns that back into the same colour.
	return Variant (int64_t (int32_t (color)));
}

void ColorParam::setValue (const Variant& value, bool update)
{
	flags &= ~kValueMark;
	setColor (uint32_t (Formatter::integerOf (value)), update);
}

AutoPtr<IColorPalette> ColorParam::getSteppingPalette () const
{
	// Null when there is no palette or it cannot step; increment and decrement then do nothing.
	return queryAs<IColorPalette> (paletteHolder.getPalette ());
}

bool ColorParam::isNumeric () const
{
	return getSteppingPalette ().get () != nullptr;
}

void ColorParam::increment ()
{
	if (AutoPtr<IColorPalette> palette = getSteppingPalette ())
		setColor (palette->getNextColor (color), true);
}

void ColorParam::decrement ()
{
	if (AutoPtr<IColorPalette> palette = getSteppingPalette ())
		setColor (palette->getPreviousColor (color), true);
}

float ColorParam::valueToNormalized (const Variant& value) const
{
	// The alpha byte does not count: 5.960465e-8 is 1 / 16777215 in f32.
	return float (Formatter::integerOf (value) & 0xFFFFFF) * 5.960465e-8f;
}

Variant ColorParam::normalizedToValue (float position) const
{
	// 0.5 scales to 8388607.5 and truncates to 0x7FFFFF. The mask leaves the alpha byte 0.
	float scaled = position * 16777215.0f;
	return Variant (int64_t (Core::truncateToInt64 (double (scaled)) & 0xFFFFFF));
}

void ColorParam::toString (String& text, const Variant& value) const
{
	Color::toString (uint32_t (Formatter::integerOf (value)), text, Color::kWithAlpha);
}

void ColorParam::getString (String& text) const
{
	Color::toString (color, text, Color::kWithAlpha);
}

void ColorParam::fromString (const String& text, bool update)
{
	uint32_t read = kOpaqueBlack;
	// Text that cannot be read leaves the colour as it was.
	if (Color::fromString (read, text))
		setColor (read, update);
}

bool ColorParam::getProperty (Variant& value, const CString& name)
{
	if (name == "palette")
	{
		value = Variant (static_cast<IUnknown*> (paletteHolder.getPalette ()));
		return true;
	}
	return Parameter::getProperty (value, name);
}

bool ColorParam::setProperty (const CString& name, const Variant& value)
{
	if (name == "palette")
	{
		// An object that is no palette gives null here, which removes the current palette; the
		// property still counts as set.
		AutoPtr<IPalette> palette = queryAs<IPalette> (value.getObject ());
		paletteHolder.setPalette (palette);
		return true;
	}
	return Parameter::setProperty (name, value);
}
