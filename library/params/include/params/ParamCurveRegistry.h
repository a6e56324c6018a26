#pragma once
// Parameter curves made by name. Names registered here come first; any other
// name is asked of the value curves and, when one exists, wrapped in an
// InterpolatorCurve.

#include "core/portable/Vector.h"
#include "core/values/CString.h"

struct IParamCurve;

class ParamCurveRegistry
{
public:
	/** A new curve with one reference for the caller. */
	using CreateFunction = IParamCurve* (*)();

	/** The one registry, made on first use and destroyed at exit. */
	static ParamCurveRegistry& instance ();

	/** Appends an entry; dropped without a report when there is no room. */
	void add (const CString& name, CreateFunction create);
	/** A new curve of that name (byte for byte) with one reference for the
	    caller: a registered entry first, then a value curve wrapped in an
	    InterpolatorCurve; null when neither knows the name. */
	IParamCurve* createCurve (const CString& name) const;

private:
	struct Entry
	{
		MutableCString name;
		CreateFunction create = nullptr;
	};
	Core::Vector<Entry> entries {5};
};
