/*
 * Tests how processing instructions in an XML document switch the reading of the elements after
 * them on and off. Each case puts its instructions between two elements and looks whether the
 * second one arrives. The outcome depends on the platform, architecture and configuration of the
 * build, on the current language and on a list of definitions in the registry, so the test sets
 * the last two before it reads anything.
 */
#include "storage/ConditionValue.h"
#include "storage/Registry.h"
#include "storage/xml/XmlTestSupport.h"

#include "platform/system/LocaleManager.h"

#include <gtest/gtest.h>

using namespace XmlTest;

namespace {

/** Whether the element after the instructions is read. */
bool probeIsRead (const std::string& instructions)
{
	// The element ahead of the instructions must always arrive. A missing probe then means it was
	// skipped, not that the document was never read.
	std::string bytes = document ("<Attributes x:id=\"before\"/>" + instructions + "<Attributes x:id=\"probe\"/>");
	AutoPtr<Attributes> back (new Attributes);
	EXPECT_TRUE (read (bytes, *back)) << bytes;
	EXPECT_TRUE (back->contains ("before"));
	return back->contains ("probe");
}

} // namespace

TEST (Conditions, ProcessingInstructionsSwitchContentAsTheTableSays)
{
	ILocaleManager* locale = GetLocaleManager ();
	// Kept so that the language can be put back at the end, since the locale manager is shared by
	// the whole program.
	CString language (locale->getLanguage ());
	locale->setLanguage ("de");
	// The "defined" rows look for their text anywhere in this value and with its case, so
	// "FEATURE" is found inside "FEATURE_LONG" while "feature" is not.
	Registry::getGlobal ().setValue ("XML.Parsers", "definitions", textValue ("FEATURE_LONG OTHER"));

	struct Case
	{
		const char* instructions;
		bool read;
	};
	// A plain instruction replaces the current state, so "config release" after "platform win"
	// reads again. With "nested:" an outer skip stays in force, and the section is read if both
	// conditions hold. An instruction without an argument resumes reading. An unknown name leaves
	// the state as it was, and with "not:" it turns the state round.
	const Case cases[] = {
		{"<?platform mac?>", true},
		{"<?platform MaC?>", true},
		{"<?platform win?>", false},
		{"<?platform win?><Attributes x:id=\"x\"/><?config?>", true},
		{"<?platform?>", true},
		{"<?not:platform mac?>", false},
		{"<?not:platform win?>", true},
		{"<?platform_arch MAC_X64?>", true},
		{"<?platform_arch mac_arm64?>", false},
		{"<?platform64 1?>", true},
		{"<?platform64 0?>", false},
		{"<?platform64?>", true},
		{"<?platform64 yes?>", true},
		{"<?config release?>", true},
		{"<?config debug?>", false},
		{"<?not:config debug?>", true},
		{"<?language fr,de?>", true},
		{"<?language fr,en?>", false},
		{"<?language?>", true},
		{"<?defined FEATURE_LONG?>", true},
		{"<?defined FEATURE?>", true},
		{"<?defined feature?>", false},
		{"<?defined MISSING?>", false},
		{"<?unknown x?>", true},
		{"<?platform win?><?unknown x?>", false},
		{"<?not:unknown x?>", false},
		{"<?platform win?><?not:unknown?>", true},
		{"<?platform win?><?nested:config release?>", false},
		{"<?platform win?><?config release?>", true},
		{"<?platform mac?><?nested:config debug?>", false},
		{"<?platform mac?><?nested:config release?>", true},
		// "nested:config" after "not:" is a name of its own: unknown, so the state inverts.
		{"<?platform mac?><?not:nested:config release?>", false},
		{"<?platform win?><?not:nested:config debug?>", true},
	};
	for (const Case& c : cases)
		EXPECT_EQ (probeIsRead (c.instructions), c.read) << c.instructions;

	// A section that does not enclose whole elements unbalances the reader:
	// the document fails to read, and nothing breaks.
	AutoPtr<Attributes> back (new Attributes);
	// The start tag of "a" is skipped and its end tag is not, so the reader meets an end without a
	// beginning.
	EXPECT_FALSE (read (document ("<?platform win?><Attributes x:id=\"a\"><?platform?></Attributes>"
	                              "<Attributes x:id=\"b\"/>"),
	                    *back));
	// Reached even after a failed case, because the checks above do not end the test.
	locale->setLanguage (language);
}

TEST (Conditions, RecordKeepsItsValueAndTheBuildIdentity)
{
	ConditionValue record (7);
	// "linux" is not the platform of this build, so the record is set to skip, while the value it
	// was created with stays 7.
	evaluateCondition (record, String ("platform"), String ("linux"));
	EXPECT_TRUE (record.skip);
	EXPECT_EQ (record.value, 7u);
	// The table in the test above assumes this same build. On another platform, architecture or
	// configuration its expected results would have to change along with these names.
	EXPECT_STREQ (ConditionValue::getPlatformName (), "mac");
	EXPECT_STREQ (ConditionValue::getPlatformArchName (), "mac_x64");
	EXPECT_STREQ (ConditionValue::getConfigurationName (), "release");
}
