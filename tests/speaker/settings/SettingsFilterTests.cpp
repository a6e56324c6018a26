// The two filters over what a speaker's settings carry.

#include "speaker/settings/SpeakerSettingsFilter.h"

#include <gtest/gtest.h>

namespace {

// Runs tables of kind and name pairs through a free filter function and through the accept methods
// of the matching filter object, expecting both to give the answer held in the row. For the copy
// filter, load, save and reset must all agree with the row. The EQ type filter follows its row for
// loading alone and refuses saving and resetting throughout. A last test asks a filter object for
// its state filter interface.
struct FilterCase
{
	const char* kind;
	const char* name;
	bool carried;
};

TEST (SpeakerSettingsFilter, CarriesByKindAndNameCaseSensitively)
{
	// The near misses pin down how a name is matched: "name2" and "multilimiter2" pass although
	// "name" and "multilimiter" are refused, while "dev1" is refused along with "dev".
	const FilterCase cases[] = {
		{"Parameter", "contour", true},
		{"Parameter", "contourX", false},
		{"Parameter", "contour_lo", false},
		{"Parameter", "amplevel1", false},
		{"Parameter", "amplevel", false},
		{"Parameter", "linkCh2", false},
		{"Parameter", "linkch2", true},
		{"Parameter", "ctrl_id", false},
		{"Parameter", "presetloading", false},
		{"Parameter", "nickname", false},
		{"Parameter", "name", false},
		{"Parameter", "name2", true},
		{"Parameter", "grill_led_on", false},
		{"Parameter", "remote_peq_on", true},
		{"Parameter", "", true},
		{"Component", "output", false},
		{"Component", "groupeq", false},
		{"Component", "xover", false},
		{"Component", "multilimiter", false},
		{"Component", "multilimiter2", true},
		{"Component", "dev1", false},
		{"Component", "dev", false},
		{"Component", "firmware2", false},
		{"Component", "Output", true},
		{"Component", "eq", true},
		{"Component", "notch", true},
		{"Component", "", true},
		{"component", "eq", false},
		{"Param", "volume", false},
		{"", "eq", false},
	};
	AutoPtr<SpeakerSettingsFilter> filter (new SpeakerSettingsFilter);
	for (const FilterCase& c : cases)
	{
		SCOPED_TRACE (testing::Message () << c.kind << " " << c.name);
		EXPECT_EQ (speakerSettingsCopyFilter (c.kind, c.name), c.carried);
		EXPECT_EQ (filter->acceptLoad (c.kind, c.name, nullptr), c.carried);
		EXPECT_EQ (filter->acceptSave (c.kind, c.name, nullptr), c.carried);
		EXPECT_EQ (filter->acceptReset (c.kind, c.name, nullptr), c.carried);
	}
	// A null kind or name is refused, unlike the empty name, which the table expects to be
	// carried.
	EXPECT_FALSE (speakerSettingsCopyFilter (nullptr, "eq"));
	EXPECT_FALSE (speakerSettingsCopyFilter ("Parameter", nullptr));
}

TEST (EqTypeFilter, LoadsOnlyEqTypesAndSavesAndResetsNothing)
{
	// Only parameters are narrowed by name here, so even the unknown kind "Other" passes.
	const FilterCase cases[] = {
		{"Parameter", "eqtype", true},   {"Parameter", "eqtype3", true},
		{"Parameter", "EQtype3", false}, {"Parameter", "eqgain3", false},
		{"Parameter", "xeqtype", false}, {"Component", "eq", true},
		{"Component", "output", true},   {"Other", "x", true},
	};
	AutoPtr<EqTypeFilter> filter (new EqTypeFilter);
	for (const FilterCase& c : cases)
	{
		SCOPED_TRACE (testing::Message () << c.kind << " " << c.name);
		EXPECT_EQ (eqTypeFilter (c.kind, c.name), c.carried);
		EXPECT_EQ (filter->acceptLoad (c.kind, c.name, nullptr), c.carried);
		EXPECT_FALSE (filter->acceptSave (c.kind, c.name, nullptr));
		EXPECT_FALSE (filter->acceptReset (c.kind, c.name, nullptr));
	}
}

TEST (SpeakerSettingsFilter, AnswersTheStateFilterQuery)
{
	AutoPtr<SpeakerSettingsFilter> filter (new SpeakerSettingsFilter);
	void* found = nullptr;
	ASSERT_EQ (filter->queryInterface (IStateFilter::kIID, &found), kResultOk);
	EXPECT_EQ (found, static_cast<IStateFilter*> (filter.get ()));
	// The query handed out a reference of its own, which the AutoPtr does not cover.
	static_cast<IStateFilter*> (found)->release ();
}

} // namespace
