#pragma once
// A signed 32-bit integer in a range; the base of the list and scroll
// parameters. Spans are computed in 64 bits, so ranges as wide as the whole
// 32-bit range step and normalize without overflow.

#include "params/Parameter.h"

class IntParam: public Parameter
{
public:
	DECLARE_CLASS (IntParam, Parameter)

	static constexpr UID kClassUID {0x3EE3EB3D, 0x4A73, 0x4D7D, 0x90, 0x04, 0xFC, 0xFB, 0xE8, 0x19, 0x06, 0x9F};

	/** Value and default at the minimum. The range is not checked. */
	explicit IntParam (int32_t min = 0, int32_t max = 100, const CString& name = CString ());
	IntParam (const IntParam& other);
	Object* clone () const override { return new IntParam (*this); }

	int32_t getType () const override { return kInteger; }
	Variant getValue () const override;
	void setValue (const Variant& value, bool update) override;
	Variant getMin () const override;
	Variant getMax () const override;
	void setMin (const Variant& value) override;
	void setMax (const Variant& value) override;
	Variant getDefault () const override;
	void setDefault (const Variant& value) override;
	/** At most the maximum, then at least the minimum. */
	Variant boundValue (const Variant& value) const override;
	/** maximum - minimum when above 0 (at most INT32_MAX), else 1. */
	int32_t getStepCount () const override;
	float valueToNormalized (const Variant& value) const override;
	/** Rounds to the nearest step, halves upward. */
	Variant normalizedToValue (float position) const override;
	using Parameter::toString;
	void toString (String& text, const Variant& value) const override;
	void fromString (const String& text, bool update) override;

	/** A value as the parameter reads it: an integer's low 32 bits, a double
	    truncated toward zero and saturated (NaN 0), anything else 0. */
	static int32_t readInt32 (const Variant& value);

protected:
	int32_t min;
	int32_t max;
	int32_t value;
	int32_t defaultValue;

	int64_t span () const { return int64_t (max) - int64_t (min); }
};
