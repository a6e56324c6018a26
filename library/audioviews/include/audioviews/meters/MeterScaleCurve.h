#pragma once
// The curve and tick source of a meter model's dB scale. As a parameter curve
// it maps a meter parameter's normalized value (linear in dB between the
// scale's ends) to the meter's display position through the scale layout: the
// meter level table in fader scale, else the value curve, else unchanged. As
// a tick source it gives one tick per dB (level 1), the medium (level 2) and
// coarse (level 3) tables or the model's tick values, 0 dB highlighted.
//
// The range and options are the model's, read at every call. When the model
// goes away first (a meter parameter keeps its curve), the curve keeps the
// scale the model had last.

#include "audioviews/scales/IScaleProvider.h"
#include "core/portable/Vector.h"
#include "params/ParamCurve.h"

class MeterDisplayModel;
class ValueCurve;

/** The scale fields of a meter model, which its scale curve reads. */
struct MeterScale
{
	enum Options : uint32_t
	{
		kFaderScale = 1u << 0,   ///< maps and ticks through the meter level table
		kExtraMaxTick = 1u << 6, ///< the tick tables get a tick at the maximum
	};

	uint32_t options = 2;
	float min = -60.f;
	float max = 6.f;
	float span = 66.f;
	float factor = 1.f / 66.f;

	bool isFaderScale () const { return (options & kFaderScale) != 0; }
};

class MeterScaleCurve: public ParamCurve,
					   public IScaleProvider
{
public:
	DECLARE_CLASS (MeterScaleCurve, ParamCurve)

	/** Reads the scale of the model, which is not retained. */
	MeterScaleCurve (MeterDisplayModel* model, const MeterScale& scale);

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	/** The model, or null once it has gone. */
	MeterDisplayModel* getModel () const { return model; }
	const MeterScale& getScale () const { return *scale; }
	/** Keeps a copy of the model's scale and forgets the model. */
	void detachModel ();

	/** Not owned: the caller keeps it alive as long as the curve. */
	void setValueCurve (const ValueCurve* curve) { valueCurve = curve; }
	const ValueCurve* getValueCurve () const { return valueCurve; }
	/** A copy of the values (dB); a count of 0 or less empties them. */
	void setTickValues (const float* values, int32_t count);
	const Core::Vector<float>& getTickValues () const { return tickValues; }

	// IParamCurve (single precision)
	double curveToLinear (double position) const override;
	double linearToCurve (double value) const override;

	// IScaleProvider: levels 1 (every dB), 2 (medium), 3 (coarse).
	int32_t getTickCount (int32_t level) const override;
	bool getTick (double& position, String* label, int32_t level, int32_t index) const override;
	bool isHilite (int32_t level, int32_t index) const override;

	/** Same value curve, fader-scale bit, range and tick values. */
	bool equals (const Object& other) const override;

	IScaleProvider* asScaleProvider () { return this; }

private:
	MeterDisplayModel* model;
	const MeterScale* scale;
	MeterScale detached;
	const ValueCurve* valueCurve = nullptr;
	Core::Vector<float> tickValues {5};

	/** The tick's dB value; false when there is none. */
	bool tickValue (int32_t level, int32_t index, float& value) const;
	void tableOf (int32_t level, const float*& values, int32_t& size) const;
};
