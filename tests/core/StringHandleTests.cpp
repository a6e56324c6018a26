#include "core/values/String.h"
#include "core/values/Variant.h"
#include "text/strings/IStringTokenizer.h"
#include "text/strings/StringExports.h"

#include <gtest/gtest.h>

namespace {

std::string utf8 (const String& s)
{
	char buffer[512];
	EXPECT_TRUE (s.toCString (TextEncoding::kUTF8, buffer, sizeof(buffer)));
	return buffer;
}

} // namespace

TEST (StringHandle, CopyThenChangeLeavesTheOriginalAlone)
{
	String a ("abc");
	String b (a);
	EXPECT_EQ (a.getObject (), b.getObject ());
	b.append ("def");
	EXPECT_EQ (utf8 (a), "abc");
	EXPECT_EQ (utf8 (b), "abcdef");
	EXPECT_NE (a.getObject (), b.getObject ());

	// b's text is now private: a further change keeps the same object.
	IString* before = b.getObject ();
	b.append ("g");
	EXPECT_EQ (b.getObject (), before);
}

TEST (StringHandle, AppendingToAnEmptyStringNeverChangesTheSharedEmptyText)
{
	String empty;
	EXPECT_EQ (empty.getObject (), GetEmptyString ());
	String s;
	s.appendASCII ("x");
	EXPECT_NE (s.getObject (), GetEmptyString ());
	EXPECT_TRUE (GetEmptyString ()->isEmpty ());
	EXPECT_TRUE (empty.isEmpty ());
}

TEST (StringHandle, NullAndEmptyConstructionGiveEmptyStrings)
{
	EXPECT_TRUE (String (static_cast<const char*> (nullptr)).isEmpty ());
	EXPECT_TRUE (String ("").isEmpty ());
	EXPECT_TRUE (String (static_cast<IString*> (nullptr)).isEmpty ());
	EXPECT_TRUE (String (static_cast<const uchar*> (nullptr)).isEmpty ());
}

TEST (StringHandle, SelfAppendAndSelfAssignmentAreSafe)
{
	String s ("ab");
	s.append (s);
	EXPECT_EQ (utf8 (s), "abab");
	s = s;
	EXPECT_EQ (utf8 (s), "abab");
}

TEST (StringHandle, FormatWithVariants)
{
	String s;
	s.appendFormat ("File %(1) of %(2)", Variant (3), Variant (10));
	EXPECT_EQ (utf8 (s), "File 3 of 10");
	String peak;
	peak.appendFormat ("Peak Hold: %(1:1) dB", Variant (-3.25));
	EXPECT_EQ (utf8 (peak), "Peak Hold: -3.3 dB");
	String missing ("x");
	missing.appendFormat ("File %(1) of %(2)", Variant (3));
	EXPECT_EQ (utf8 (missing), "x");
}
