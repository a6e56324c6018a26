#pragma once
// Named value curves: "linear", "linrev", "log" and "zoom" are built in, and
// parameters register further names while the program loads. Names match
// byte for byte; the first entry of a name wins.

#include "storage/ValueCurve.h"

class CurveRegistry
{
public:
	using CreateFunction = ValueCurve* (*)();

	/** Appends an entry; a duplicate name is not checked. */
	static void addFactory (const char* name, CreateFunction create);
	/** A new curve owned by the caller, its name the entry's; null for a null,
	    empty or unknown name. */
	static ValueCurve* createCurve (const char* name);
};
