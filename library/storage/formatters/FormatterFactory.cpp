/*
 * Makes formatters by name. Factories enter a shared list from their constructors, and
 * createFormatter() searches that list before it turns to the unit formatters, so a factory hides
 * a unit formatter of the same name. Unit formatters are wrapped in an adapter to serve as
 * IFormatter.
 */
#include "storage/FormatterFactory.h"

#include "core/portable/Vector.h"
#include "storage/UnitFormatter.h"
#include "storage/UnitFormatterAdapter.h"

#include <cstring>

namespace {

// Made on the first registration (static initialization), freed at exit;
// the factories themselves are static objects.
Core::Vector<FormatterFactory*>& factories ()
{
	// Being local to the function, the list exists as soon as the first factory needs it, in
	// whatever order the source files are initialized.
	static Core::Vector<FormatterFactory*> list (5);
	return list;
}

} // namespace

FormatterFactory::FormatterFactory (const char* name)
: name (name)
{
	factories ().add (this);
}

IFormatter* FormatterFactory::createFormatter (const CString& name)
{
	const char* text = name.str ();
	for (FormatterFactory* factory : factories ())
	{
		if (std::strcmp (factory->name ? factory->name : "", text) != 0)
			continue;
		Formatter* formatter = factory->create ();
		if (formatter == nullptr)
			return nullptr;
		formatter->setName (factory->name);
		return formatter;
	}
	std::unique_ptr<UnitFormatter> unkept;
	// The unit registry either keeps the formatter and returns a pointer to it, or hands it over
	// in unkept. In the second case the adapter must take ownership, as the formatter would
	// otherwise be deleted on return.
	UnitFormatter* unit = UnitFormatterRegistry::createFormatter (text, &unkept);
	if (unkept)
		return new UnitFormatterAdapter (std::move (unkept));
	return unit ? createUnitAdapter (*unit) : nullptr;
}

IFormatter* FormatterFactory::createUnitAdapter (UnitFormatter& unit)
{
	// The adapter does not own the unit, which has to outlive it.
	return new UnitFormatterAdapter (unit);
}

IFormatter* FormatterFactory::createIntAdapter ()
{
	return createUnitAdapter (UnitFormatterRegistry::getIntFormatter ());
}

IFormatter* FormatterFactory::createFloatAdapter ()
{
	return createUnitAdapter (UnitFormatterRegistry::getFloatFormatter ());
}
