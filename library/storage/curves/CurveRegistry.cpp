/*
 * Makes curves by name from one list of names and create functions, which starts with the built-in
 * ones and grows through addFactory. Built-in curves come with the range 0 to 1, so callers set
 * the real one; a log curve gives 0 until its minimum is above 0.
 */
#include "storage/CurveRegistry.h"

#include "core/portable/Vector.h"

#include <cstring>

namespace {

struct Entry
{
	const char* name;
	CurveRegistry::CreateFunction create;
};

Core::Vector<Entry>& entries ()
{
	// Made on first use, with the built-in names first; freed at exit.
	static Core::Vector<Entry> list = [] {
		Core::Vector<Entry> made (5);
		made.add ({"linear", [] () -> ValueCurve* { return new LinearCurve (0.f, 1.f); }});
		made.add ({"linrev", [] () -> ValueCurve* { return new ReverseLinearCurve (0.f, 1.f); }});
		made.add ({"log", [] () -> ValueCurve* { return new LogCurve (0.f, 1.f); }});
		made.add ({"zoom", [] () -> ValueCurve* { return new PowerCurve (0.f, 1.f, 1.f); }});
		return made;
	}();
	return list;
}

} // namespace

// Stores the name pointer, not the text, so it must stay valid as long as the list. The search
// stops at the first match, so adding a listed name again does not replace it.
void CurveRegistry::addFactory (const char* name, CreateFunction create)
{
	entries ().add ({name, create});
}

ValueCurve* CurveRegistry::createCurve (const char* name)
{
	if (name == nullptr || *name == 0)
		return nullptr;
	for (const Entry& entry : entries ())
	{
		if (std::strcmp (entry.name ? entry.name : "", name) != 0)
			continue;
		ValueCurve* curve = entry.create ? entry.create () : nullptr;
		if (curve)
			curve->setName (entry.name);
		return curve;
	}
	return nullptr;
}
