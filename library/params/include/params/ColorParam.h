#pragma once
// A colour (32 bits: the bytes red, green, blue, alpha; opaque black at
// first) with an optional palette to step through. Its value is the colour
// as a signed 32-bit integer, its text "#RRGGBBAA"; positions ignore the
// alpha byte. Setting the colour it already has sends nothing, whatever the
// flags. Scripts read and write the palette as property "palette".

#include "params/IColorParam.h"
#include "params/PaletteHolder.h"
#include "params/Parameter.h"

class ColorParam: public Parameter,
				  public IColorParam
{
public:
	DECLARE_CLASS (ColorParam, Parameter)

	static constexpr UID kClassUID {0x8167AE15, 0x0651, 0x489A, 0x89, 0x84, 0xCB, 0x24, 0x2A, 0x1E, 0xA9, 0x8D};
	static constexpr uint32_t kOpaqueBlack = 0xFF000000;

	explicit ColorParam (const CString& name = CString ());
	/** Shares the palette and copies the colour. */
	ColorParam (const ColorParam& other);
	Object* clone () const override { return new ColorParam (*this); }

	/** IPaletteProvider is answered by the embedded holder, without a
	    reference: the holder's release gives none back. */
	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (Parameter)

	int32_t getType () const override { return kColor; }
	Variant getValue () const override;
	/** The value's low 32 bits become the colour; no bounding, no kSignalAlways. */
	void setValue (const Variant& value, bool update) override;
	/** Only with a palette that can step colours. */
	bool isNumeric () const override;
	void increment () override;
	void decrement () override;
	float valueToNormalized (const Variant& value) const override;
	Variant normalizedToValue (float position) const override;
	using Parameter::toString;
	void toString (String& text, const Variant& value) const override;
	void getString (String& text) const override;
	/** A text that is no colour changes nothing. */
	void fromString (const String& text, bool update) override;
	bool getProperty (Variant& value, const CString& name) override;
	bool setProperty (const CString& name, const Variant& value) override;

	// IColorParam
	void getColor (uint32_t& colour) const override { colour = color; }
	void setColor (uint32_t colour, bool update) override;

	PaletteHolder& getPaletteHolder () { return paletteHolder; }

private:
	PaletteHolder paletteHolder;
	uint32_t color = kOpaqueBlack;

	/** The palette as IColorPalette, or empty. */
	AutoPtr<IColorPalette> getSteppingPalette () const;
};
