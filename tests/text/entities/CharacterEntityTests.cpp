// The entity encoder's three conversions, the declaration text and the XML
// encoding names.

#include "text/TextTestSupport.h"
#include "entities/CharacterEntities.h"
#include "entities/XmlEntityEncoder.h"
#include "strings/StringObject.h"

#include <gtest/gtest.h>

using namespace TextTestSupport;
using namespace Core::Text;

TEST (CharacterEntities, EncodeTextWritesReferencesAndReplacesWhatXmlCannotHold)
{
	XmlEntityEncoder encoder;
	const std::pair<std::u16string, std::string> cases[] = {
		{u"\t<\u00E9\u0001", "&#9;&lt;\xC3\xA9\xEF\xBF\xBD"},
		{u"\"&'<>", "&quot;&amp;&apos;&lt;&gt;"},
		{u"\n\r\f", "&#10;&#13;\xEF\xBF\xBD"},
		// NUL, U+FFFE, U+FFFF and lone surrogates each become one U+FFFD;
		// a pair stays whole.
		{u"\uFFFE\uFFFFx", "\xEF\xBF\xBD\xEF\xBF\xBDx"},
		{std::u16string (u"\xD800x\xDC00", 3), "\xEF\xBF\xBDx\xEF\xBF\xBD"},
		{std::u16string (u"\xDC00\xD800", 2), "\xEF\xBF\xBD\xEF\xBF\xBD"},
		{std::u16string (u"\xD83D\xDE00\xD83D", 3), "\xF0\x9F\x98\x80\xEF\xBF\xBD"},
		{u"\u00A0\u00A9\u00AE\u20AC\u2122\u2764", "&nbsp;&copy;&reg;&euro;&trade;&heart;"},
		{u"\U0001F600", "\xF0\x9F\x98\x80"},
		{u"", ""},
	};
	for (const auto& [input, output] : cases)
		EXPECT_EQ (utf8 (encoder.encodeText (fromUnits (input))), output) << output;

	// A NUL inside a text (as the JSON reader keeps one) does not cut it.
	const uchar units[] = {'a', 0, 'b'};
	StringObject* object = StringObject::create (units, 3);
	ASSERT_NE (object, nullptr);
	String withNul (object);
	// The string holds its own reference by now, so the one from create can be dropped before the
	// text is used.
	object->release ();
	ASSERT_EQ (withNul.length (), 3);
	EXPECT_EQ (utf8 (encoder.encodeText (withNul)), "a\xEF\xBF\xBD"
	                                                "b");
}

TEST (CharacterEntities, EncodeASCIIWritesEveryOtherCharacterAsANumericReference)
{
	XmlEntityEncoder encoder;
	// Differs from encodeText in two ways. U+0001 is written as &#1; and not replaced, and a
	// surrogate pair is written as two references, one per unit: U+1F600 is D83D DE00, or 55357
	// and 56832. Plain output ends at '~' (126), so 127 is already a reference.
	const std::pair<std::u16string, std::string> cases[] = {
		{u"\u00E9\u20AC", "&#233;&euro;"},
		{u"a<b\u0001~\u007F", "a&lt;b&#1;~&#127;"},
		{u"\U0001F600", "&#55357;&#56832;"},
	};
	for (const auto& [input, output] : cases)
		EXPECT_STREQ (encoder.encodeASCII (fromUnits (input)).str (), output.c_str ());
}

TEST (CharacterEntities, DecodeTextReplacesKnownReferencesAndDropsTheRest)
{
	XmlEntityEncoder encoder;
	// A reference runs up to its semicolon, and one that cannot be resolved vanishes whole,
	// leaving nothing in the output. Numbers keep their low 16 bits: 131137 is 2 * 65536 + 65 and
	// gives 'A', while 65536 gives 0 and is dropped.
	const std::pair<std::string, std::u16string> cases[] = {
		{"a&lt;b&#65;&nbsp;", u"a<bA\u00A0"},
		{"x&amp y z", u"x"},           // no semicolon: the rest is an unknown name
		{"&#x41;&bogus;&AMP;.", u"."}, // hexadecimal, unknown, case matters
		{"&#131137;", u"A"},           // 65 + 65536: the low 16 bits
		{"&#0;&#65536;b", u"b"},       // a zero unit is never stored
		{"&quot;&apos;&gt;&heart;", u"\"'>\u2764"},
		{"&#;&#-;", u""},
	};
	for (const auto& [input, output] : cases)
		EXPECT_EQ (units (encoder.decodeText (fromUtf8 (input))), output) << input;
}

TEST (CharacterEntities, DeclarationsListTheNamedEntitiesInTableOrder)
{
	MutableCString lf = CharacterEntities::buildEntityDeclarations (3);
	// Searching backwards from position 0 can match only at the start, which makes this a prefix
	// test.
	EXPECT_EQ (std::string (lf.str ()).rfind ("<!ENTITY tab \"&#9;\">\n<!ENTITY nl \"&#10;\">\n", 0), 0u);
	// The distance from the last match to the end equals the length of the heart line, so nothing
	// may follow it.
	EXPECT_EQ (std::string (lf.str ()).size () - std::string (lf.str ()).rfind ("<!ENTITY heart \"&#10084;\">\n"),
	           std::string ("<!ENTITY heart \"&#10084;\">\n").size ());
	// The argument selects the line ending: 1 gives CR LF here, 3 gave a bare LF above.
	MutableCString crlf = CharacterEntities::buildEntityDeclarations (1);
	EXPECT_NE (std::string (crlf.str ()).find ("<!ENTITY euro \"&#8364;\">\r\n<!ENTITY trade"), std::string::npos);
	EXPECT_STREQ (CharacterEntities::getBuiltInDeclarations ().str (), lf.str ());
}

// Both UTF-16 byte orders share one name. Encodings without a name answer null, so a caller has to
// check before using the result as a string.
TEST (CharacterEntities, EncodingNamesForTheFiveEncodingsOnly)
{
	EXPECT_STREQ (CharacterEntities::xmlEncodingName (TextEncoding::kASCII), "US-ASCII");
	EXPECT_STREQ (CharacterEntities::xmlEncodingName (TextEncoding::kLatin1), "ISO-8859-1");
	EXPECT_STREQ (CharacterEntities::xmlEncodingName (TextEncoding::kUTF8), "UTF-8");
	EXPECT_STREQ (CharacterEntities::xmlEncodingName (TextEncoding::kUTF16LE), "UTF-16");
	EXPECT_STREQ (CharacterEntities::xmlEncodingName (TextEncoding::kUTF16BE), "UTF-16");
	EXPECT_EQ (CharacterEntities::xmlEncodingName (TextEncoding::kShiftJIS), nullptr);
	EXPECT_EQ (CharacterEntities::xmlEncodingName (0), nullptr);
}

TEST (CharacterEntities, EachFormatGetsNumericReferencesForTheNamesItLacks)
{
	// Holds only characters that encodeText and encodeASCII write alike, so one expected string
	// serves both. A character like U+00E9 would break that, being UTF-8 in one and a reference in
	// the other.
	const String text = fromUnits (u"'\u00A0\u00A9\u00AE\u20AC\u2122\u2764\"&<>\t");
	// The XML set keeps five names and writes the others as numbers; the HTML 4 set lacks only
	// apos and heart.
	const std::pair<XmlEntityEncoder::NameSet, std::string> cases[] = {
		{XmlEntityEncoder::kAllNames, "&apos;&nbsp;&copy;&reg;&euro;&trade;&heart;&quot;&amp;&lt;&gt;&#9;"},
		{XmlEntityEncoder::kXmlNames, "&apos;&#160;&#169;&#174;&#8364;&#8482;&#10084;&quot;&amp;&lt;&gt;&#9;"},
		{XmlEntityEncoder::kHtml4Names, "&#39;&nbsp;&copy;&reg;&euro;&trade;&#10084;&quot;&amp;&lt;&gt;&#9;"},
	};
	for (const auto& [names, expected] : cases)
	{
		XmlEntityEncoder encoder (names);
		EXPECT_EQ (utf8 (encoder.encodeText (text)), expected);
		EXPECT_STREQ (encoder.encodeASCII (text).str (), expected.c_str ());
		// Decoding must restore the text whichever form was chosen, named or numeric.
		EXPECT_EQ (units (encoder.decodeText (fromUtf8 (expected))), units (text));
	}
}
