#pragma once
// A double in a range, stored through f32 precision, with a step count for
// stepping along the displayed position (after curve, bipolar and reverse).

#include "params/Parameter.h"

class FloatParam: public Parameter
{
public:
	DECLARE_CLASS (FloatParam, Parameter)

	static constexpr UID kClassUID {0xF548B970, 0xE58B, 0x43DE, 0xA9, 0xFE, 0x12, 0x1D, 0x43, 0x78, 0xBC, 0xC5};

	/** Range 0..100, value 0, 100 steps: what the class registry makes. */
	FloatParam ();
	/** Value and default at the minimum, 100 steps. The range is not checked. */
	FloatParam (const CString& name, double min, double max);
	FloatParam (const FloatParam& other);
	Object* clone () const override { return new FloatParam (*this); }

	int32_t getType () const override { return kFloat; }
	Variant getValue () const override;
	void setValue (const Variant& value, bool update) override;
	Variant getMin () const override;
	Variant getMax () const override;
	void setMin (const Variant& value) override;
	void setMax (const Variant& value) override;
	Variant getDefault () const override;
	void setDefault (const Variant& value) override;
	/** Through f32, then at most the maximum, then at least the minimum. */
	Variant boundValue (const Variant& value) const override;
	int32_t getStepCount () const override { return stepCount; }
	/** False for 0 (the count stays); no signal. */
	bool setStepCount (int32_t count) override;
	void increment () override { step (1); }
	void decrement () override { step (-1); }
	float valueToNormalized (const Variant& value) const override;
	Variant normalizedToValue (float position) const override;
	using Parameter::toString;
	/** Two decimals without a formatter. */
	void toString (String& text, const Variant& value) const override;
	void fromString (const String& text, bool update) override;

private:
	double min;
	double max;
	double value;
	double defaultValue;
	int32_t stepCount = 100;

	/** One step of the displayed position up (1) or down (-1), snapped to the
	    step grid; a step the grid swallows is tried once more as two. */
	void step (int direction);
};
