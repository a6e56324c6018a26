#pragma once
// A crossover block of the tests: "hptype", "hpfreq", "hpon" and their
// low-pass counterparts, with a definition that names them.

#include "speaker/blocks/XOverComponent.h"

#include "params/IListParam.h"
#include "params/IParameter.h"
#include "storage/Attributes.h"

#include <initializer_list>

namespace CrossoverTests {

inline Variant textValue (const String& text)
{
	Variant value;
	value.fromString (text);
	return value;
}

/** A crossover block with "hptype", "hpfreq", "hpon" and their low-pass
    counterparts, type lists of the given texts. */
struct Block
{
	AutoPtr<XOverComponent> component {new XOverComponent ("xover")};
	AutoPtr<Attributes> definition {new Attributes};

	explicit Block (std::initializer_list<const char*> types = {"Butterworth 24", "Bessel 12", "Linkwitz-Riley 24"})
	{
		ParamContainer& params = component->getParams ();
		for (const char* prefix : {"hp", "lp"})
		{
			MutableCString name (prefix);
			IParameter* type = params.addList (MutableCString (name).append ("type"), 0);
			int32_t i = 0;
			for (const char* text : types)
				queryAs<IListParam> (type)->addString (String (text), i++);
			params.addFloat (MutableCString (name).append ("freq"), 0, 10., 40000.);
			params.addInteger (0, 1, MutableCString (name).append ("on"), 0);
		}
		setRange (20., 20000., -24., 6.);
	}

	void setRange (double minFreq, double maxFreq, double minLevel, double maxLevel)
	{
		AutoPtr<Attributes> range (new Attributes);
		range->setAttribute ("minFreq", Variant (minFreq));
		range->setAttribute ("maxFreq", Variant (maxFreq));
		range->setAttribute ("minLevel", Variant (minLevel));
		range->setAttribute ("maxLevel", Variant (maxLevel));
		definition->setAttribute ("displayRange", Variant (range->asUnknown (), true), IAttributeList::kShare);
	}

	void addBand (const char* prefix)
	{
		AutoPtr<Attributes> band (new Attributes);
		band->setAttribute ("type", textValue (String (MutableCString (prefix).append ("type"))));
		band->setAttribute ("freq", textValue (String (MutableCString (prefix).append ("freq"))));
		band->setAttribute ("active", textValue (String (MutableCString (prefix).append ("on"))));
		definition->queueAttribute ("bands", Variant (band->asUnknown (), true), IAttributeList::kShare);
	}

	void load ()
	{
		addBand ("hp");
		addBand ("lp");
		component->loadDefinition (*definition);
	}

	void set (const char* name, const Variant& value) { component->getParams ().lookup (name)->setValue (value, true); }
};

} // namespace CrossoverTests
