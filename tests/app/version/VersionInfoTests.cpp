/*
 * Checks how version texts are read and written and how versions are ordered. Texts go through
 * fromString into four unsigned 32-bit parts, and toString turns the parts back into two, three or
 * four numbers. isWithin and compare let the first differing part decide, from major down to
 * build.
 */
#include "app/VersionInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

VersionInfo version (uint32_t major, uint32_t minor, uint32_t revision, uint32_t build)
{
	VersionInfo info;
	info.major = major;
	info.minor = minor;
	info.revision = revision;
	info.build = build;
	return info;
}

std::string text (const String& value)
{
	char buffer[256] = {};
	value.toASCII (buffer, sizeof (buffer));
	return buffer;
}

void expectParts (const VersionInfo& info, uint32_t major, uint32_t minor, uint32_t revision, uint32_t build)
{
	EXPECT_EQ (info.major, major);
	EXPECT_EQ (info.minor, minor);
	EXPECT_EQ (info.revision, revision);
	EXPECT_EQ (info.build, build);
}

} // namespace

TEST (VersionInfo, ReadsAndWritesTheFourPartText)
{
	VersionInfo app = VersionInfo::fromString ("1.5.0.58513");
	expectParts (app, 1, 5, 0, 58513);
	// Form 2 writes two parts and form 1 writes three; the other values tried, negative ones
	// included, write all four.
	EXPECT_EQ (text (app.toString (2)), "1.5");
	EXPECT_EQ (text (app.toString (1)), "1.5.0");
	for (int32_t form : {0, 3, -1, 100})
		EXPECT_EQ (text (app.toString (form)), "1.5.0.58513") << form;
	// The largest 32-bit part has to print unsigned, not as -1, and the default form writes four
	// parts.
	EXPECT_EQ (text (version (4294967295u, 0, 7, 0).toString ()), "4294967295.0.7.0");
}

TEST (VersionInfo, TextsOfAnyBytesGiveTheScannedParts)
{
	struct Case
	{
		const char* text;
		uint32_t major, minor, revision, build;
	};
	const Case cases[] = {
		{"2.1", 2, 1, 0, 0},
		{"Version", 0, 0, 0, 0},
		{"", 0, 0, 0, 0},
		{"...", 0, 0, 0, 0},
		{"1.2.3.4.5.6", 1, 2, 3, 4},
		{"1..3.4", 1, 0, 0, 0},
		{"7.8abc", 7, 8, 0, 0},
		{" 1.2", 0, 0, 0, 0},
		// Parts are 32 bits: an integer is taken as it is, modulo 2^32.
		{"4294967296.4294967297", 0, 1, 0, 0},
		{"-1.+2", 4294967295u, 2, 0, 0},
		// Beyond 64 bits the reader stops at its largest value.
		{"99999999999999999999999999999999.1", 4294967295u, 1, 0, 0},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (c.text);
		expectParts (VersionInfo::fromString (c.text), c.major, c.minor, c.revision, c.build);
	}
	// The part saturates at 64 bits, where the low 32 bits are all ones, hence 4294967295. The
	// remaining digits are still consumed, so the .5 is read as the minor part.
	std::string many (100000, '9');
	many += ".5";
	expectParts (VersionInfo::fromString (many.c_str ()), 4294967295u, 5, 0, 0);
}

TEST (VersionInfo, ComparesPartByPart)
{
	VersionInfo v1500 = version (1, 5, 0, 0);
	// Both bounds belong to the range, so a version lies within itself.
	EXPECT_TRUE (v1500.isWithin (v1500, v1500));
	// The minor part settles it: 6 is above 5, although the later parts are below 9.
	EXPECT_FALSE (version (1, 6, 0, 0).isWithin (version (1, 0, 0, 0), version (1, 5, 9, 9)));
	EXPECT_TRUE (version (1, 5, 9, 9).isWithin (version (1, 0, 0, 0), version (1, 5, 9, 9)));
	EXPECT_FALSE (version (0, 9, 9, 9).isWithin (version (1, 0, 0, 0), version (1, 5, 9, 9)));
	// Parts above 2^31 are still larger.
	EXPECT_FALSE (version (4000000000u, 0, 0, 0).isWithin (version (0, 0, 0, 0), version (1, 0, 0, 0)));

	struct Case
	{
		VersionInfo self, other;
		int32_t expected;
	};
	// The result is the other part minus the own part at the first difference: build 5 against 2
	// gives 2 - 5 = -3, and a newer other version gives a positive number. Differences outside
	// int32 are clamped, so 4294967295 - 0 becomes INT32_MAX.
	const Case cases[] = {
		{v1500, v1500, 0},
		{v1500, version (1, 6, 0, 0), 1},
		{version (1, 6, 0, 0), version (1, 5, 9, 9), -1},
		{version (1, 0, 0, 5), version (1, 0, 0, 2), -3},
		{version (2, 0, 0, 0), version (1, 9, 9, 9), -1},
		// The difference keeps its sign beyond the int32 range.
		{version (0, 0, 0, 0), version (4294967295u, 0, 0, 0), INT32_MAX},
		{version (0, 4294967295u, 0, 0), version (0, 0, 0, 0), INT32_MIN},
	};
	for (const Case& c : cases)
		EXPECT_EQ (c.self.compare (c.other), c.expected)
			<< text (c.self.toString ()) << " / " << text (c.other.toString ());
}
