#pragma once
// The base of the parameter curves, and the two position functions that
// apply a parameter's curve together with its bipolar and reverse flags.
//
// A parameter's curve is never applied inside its own normalized operations:
// a control takes a parameter's position as
//     toNormalizedCurve (p, p->getNormalized ())
// and sets one with
//     p->setNormalized (fromNormalizedCurve (p, position), update).
// For a bipolar parameter the curve shapes each half outward from the centre
// position 0.5, and reverse mirrors around the centre.

#include "core/object/Object.h"
#include "params/IParamCurve.h"

struct IParameter;

class ParamCurve: public Object,
				  public IParamCurve
{
public:
	DECLARE_CLASS (ParamCurve, Object)

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	/** (to - from) + value, limited to 0..1. */
	double displace (double from, double to, double value) const override;
	/** None. */
	const char* getName () const override { return nullptr; }

	IParamCurve* asCurve () { return this; }
};

/** The position of a linear normalized value of the parameter. */
double toNormalizedCurve (IParameter* param, double value);
/** The linear normalized value of a position of the parameter. */
double fromNormalizedCurve (IParameter* param, double position);
