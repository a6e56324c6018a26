/*
 * Makes curves by name, trying its own entries first and then CurveRegistry, whose value curves
 * are wrapped in an InterpolatorCurve.
 */
#include "params/ParamCurveRegistry.h"
#include "params/InterpolatorCurve.h"

#include "storage/CurveRegistry.h"

ParamCurveRegistry& ParamCurveRegistry::instance ()
{
	static ParamCurveRegistry registry;
	return registry;
}

void ParamCurveRegistry::add (const CString& name, CreateFunction create)
{
	entries.add ({MutableCString (name), create});
}

// The first entry with the name decides, even if its function is null: the result is then null and
// CurveRegistry is not asked.
IParamCurve* ParamCurveRegistry::createCurve (const CString& name) const
{
	for (const Entry& entry : entries)
		if (entry.name == name)
			return entry.create ? entry.create () : nullptr;
	ValueCurve* valueCurve = CurveRegistry::createCurve (name.str ());
	if (valueCurve == nullptr)
		return nullptr;
	// The interpolator owns the value curve from here on.
	return (new InterpolatorCurve (valueCurve))->asCurve ();
}
