// The two preset filters: which children and parameters a preset takes, by
// kind, name and (for developer presets) the parameter's owning component.

#include "speaker/app/PresetFilters.h"

#include "app/Component.h"
#include "params/IParameter.h"

#include <gtest/gtest.h>

namespace {

/** A parameter owned by a component of that name (none: no owner). */
struct OwnedParam
{
	// param is a plain pointer, so this struct must outlive its use. Either owner holds the
	// component whose list the parameter is in, or lonely holds the parameter itself.
	AutoPtr<Component> owner;
	IParameter* param = nullptr;
	AutoPtr<IParameter> lonely;

	OwnedParam (const char* ownerName, const char* name)
	{
		if (ownerName)
		{
			owner = new Component (String (ownerName));
			param = owner->getParams ().addParam (name, 1);
		}
		else
		{
			AutoPtr<Component> scratch (new Component);
			// The shared reference keeps the parameter alive when scratch goes at the end of this
			// block.
			lonely = AutoPtr<IParameter>::shared (scratch->getParams ().addParam (name, 1));
			// Cuts the tie to scratch, so a filter that asks for the owning component finds none.
			lonely->connect (nullptr, 0);
			param = lonely;
		}
	}
};

} // namespace

// The table pins how names match. Case counts: "output" is refused but "Output" passes. "output"
// and "ctrl_id" match only as whole names, while "amplevel" and "contour" are refused anywhere in
// a parameter's name, as in "ch1_amplevel2".
TEST (PresetFilters, SpeakerPresetsLeaveOutOutputLevelsContoursAndTheLink)
{
	struct Case
	{
		const char* kind;
		const char* name;
		bool accepted;
	} cases[] = {
		{"Component", "output", false},
		{"Component", "Output", true},
		{"Component", "outputs", true},
		{"Component", "eq", true},
		{"Parameter", "amplevel", false},
		{"Parameter", "ch1_amplevel2", false},
		{"Parameter", "contour", false},
		{"Parameter", "contourname", false},
		{"Parameter", "xcontourx", false},
		{"Parameter", "ctrl_id", false},
		{"Parameter", "ctrl_id2", true},
		{"Parameter", "AmpLevel", true},
		{"Parameter", "gain", true},
		{"Other", "gain", false},
		{"", "gain", false},
	};
	AutoPtr<SpeakerPresetFilter> filter (new SpeakerPresetFilter);
	for (const Case& c : cases)
	{
		// Saving, loading and resetting must give the same answer as the plain function.
		EXPECT_EQ (speakerPresetFilter (c.kind, c.name, nullptr), c.accepted) << c.kind << " " << c.name;
		EXPECT_EQ (filter->acceptSave (c.kind, c.name, nullptr), c.accepted);
		EXPECT_EQ (filter->acceptLoad (c.kind, c.name, nullptr), c.accepted);
		EXPECT_EQ (filter->acceptReset (c.kind, c.name, nullptr), c.accepted);
	}
	// A null kind or name is refused.
	EXPECT_FALSE (speakerPresetFilter (nullptr, "gain", nullptr));
	EXPECT_FALSE (speakerPresetFilter ("Parameter", nullptr, nullptr));
	// The state operations find it by the filter interface.
	EXPECT_TRUE (queryAs<IStateFilter> (filter->asUnknown ()));
}

// Here the owner decides too. "amplevel" must begin the name and needs a channel owner, so ch1
// with "xamplevel" is refused. Names beginning with "contour" pass under any owner or none. "hpf"
// matches whole, so "hpf2" fails, while "dev" also covers "devtune".
TEST (PresetFilters, DeveloperPresetsTakeChannelLevelsCrossoverFiltersAndDevelopmentBlocks)
{
	struct Case
	{
		const char* owner; ///< null: a parameter without owning component
		const char* name;
		bool accepted;
	} cases[] = {
		{"ch1", "amplevel", true}, {"ch1", "amplevel3", true},   {"ch2", "contour_lo", true},
		{"ch1", "gain", false},    {"chx", "contour", true},     {"ch1", "xamplevel", false},
		{"Ch1", "gain", false},    {"hpf", "freq", true},        {"hpf2", "freq", false},
		{"xover", "freq", true},   {"XOVER", "freq", false},     {"dev", "anything", true},
		{"devtune", "gain", true}, {"eq", "gain", false},        {"eq", "contourname", true},
		{"eq", "amplevel", false}, {nullptr, "amplevel", false}, {nullptr, "contourname", true},
	};
	for (const Case& c : cases)
	{
		OwnedParam owned (c.owner, c.name);
		EXPECT_EQ (developerPresetFilter ("Parameter", c.name, owned.param), c.accepted)
			<< (c.owner ? c.owner : "(no owner)") << " " << c.name;
	}
	// Components pass by kind alone, even "output", which the speaker filter refuses.
	EXPECT_TRUE (developerPresetFilter ("Component", "output", nullptr));
	EXPECT_TRUE (developerPresetFilter ("Component", "anything", nullptr));
	EXPECT_FALSE (developerPresetFilter ("Other", "contourname", nullptr));
	// Without a parameter there is no owner to look up, so only the name could let it in.
	EXPECT_FALSE (developerPresetFilter ("Parameter", "gain", nullptr));
}
