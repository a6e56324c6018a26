#include "JsonTestSupport.h"
#include "text/json/JsonExports.h"
#include "core/values/CString.h"
#include "core/values/String.h"
#include "core/values/Variant.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace JsonTestSupport;
using EventListing::floatBits;

namespace {

/** The listing of a one-element array holding the value. */
std::string inArray (const std::string& valueLine)
{
	return "[ -\n" + valueLine + "] -\n";
}

std::string floatLine (double value)
{
	return line ("f", "", floatBits (value));
}

/** Takes the texts of a JSON document as the program's handlers do: each
    text is looked at, and every other one is kept (by its Variant). */
class TextKeeper: public RefCounted,
				  public IAttributeHandler
{
public:
	std::vector<Variant> kept;
	std::vector<std::string> seen;
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, IAttributeHandler> (this, iid, object);
	}
	DELEGATE_REFCOUNT (RefCounted)
	bool startObject (const String&) override { return true; }
	bool endObject (const String&) override { return true; }
	bool startArray (const String&) override { return true; }
	bool endArray (const String&) override { return true; }
	bool setValue (const char*, const Variant&) override { return true; }
	bool setValue (const String&, const Variant& value) override
	{
		seen.push_back (MutableCString (String (value.getStringObject ()), TextEncoding::kUTF8).str ());
		if (seen.size () % 2)
			kept.push_back (value);
		return true;
	}
};

/** Reads the document through JsonParse into a TextKeeper: every text must
    arrive as given, and every kept one must stay so while later texts are
    read. */
void expectTextsKept (const std::string& document, const std::vector<std::string>& texts)
{
	AutoPtr<MemoryTestStream> stream (new MemoryTestStream (document));
	TextKeeper keeper;
	ASSERT_EQ (JsonParse (stream, &keeper), kResultOk);
	ASSERT_EQ (keeper.seen, texts);
	for (size_t i = 0; i < keeper.kept.size (); i++)
		EXPECT_EQ (MutableCString (String (keeper.kept[i].getStringObject ()), TextEncoding::kUTF8).str (),
		           texts[2 * i]);
}

} // namespace

TEST (JsonReader, EmptyContainersGiveStartAndEndWithoutMessages)
{
	for (const char* text : {"{}", "[]", " { \n } ", "\t[\r\n]"})
	{
		ParseResult result = parseJson (text);
		EXPECT_TRUE (result.ok) << text;
		EXPECT_TRUE (result.messages.empty ()) << text;
	}
	EXPECT_EQ (parseJson ("{}").listing, "{ -\n} -\n");
	EXPECT_EQ (parseJson ("[]").listing, "[ -\n] -\n");
}

TEST (JsonReader, DeliversNestedMembersWithTheirNames)
{
	ParseResult result = parseJson (R"({"a": 1, "b": [true, false, null, "x"], "c": {"d": -2.5}})");
	EXPECT_TRUE (result.ok);
	EXPECT_EQ (result.listing, "{ -\n" + line ("i", "a", "1") + line ("[", "b") + line ("b", "", "1") +
	                               line ("b", "", "0") + line ("n", "") + line ("s", "", "78") + line ("]", "b") +
	                               line ("{", "c") + line ("f", "d", floatBits (-2.5)) + line ("}", "c") + "} -\n");
}

TEST (JsonReader, NumbersKeepTheirAcceptedAndRefusedForms)
{
	struct
	{
		const char* text;
		std::string value; ///< the value line, empty when the document fails
	} cases[] = {
		{"[-5]", line ("i", "", "-5")},
		{"[007]", line ("i", "", "7")},
		{"[-0]", line ("i", "", "0")},
		{"[2.50]", floatLine (2.5)},
		{"[1e3]", floatLine (1000.)},
		{"[1E+3]", floatLine (1000.)},
		{"[1.]", floatLine (1.)},
		{"[1e]", floatLine (1.)},
		{"[12 .5]", floatLine (12.5)},
		{"[1.5 e 2]", floatLine (150.)},
		{"[1e -2]", floatLine (0.01)},
		{"[-0.0]", floatLine (-0.)},
		{"[+1]", ""},
		{"[.5]", ""},
		{"[-a]", ""},
		{"[-]", ""},
	};
	for (auto& c : cases)
	{
		ParseResult result = parseJson (c.text);
		if (c.value.empty ())
			EXPECT_FALSE (result.ok) << c.text;
		else
		{
			EXPECT_TRUE (result.ok) << c.text;
			EXPECT_EQ (result.listing, inArray (c.value)) << c.text;
		}
	}
}

TEST (JsonReader, NumbersReadInTheBlockEqualThoseReadOneCharacterAtATime)
{
	// A number that lies whole in the input block is read there; read one
	// byte per stream read, the same text takes the character-by-character
	// rule. Both must deliver the same event for every form.
	std::mt19937_64 random (11);
	auto digits = [&] (int count) {
		std::string text;
		for (int i = 0; i < count; i++)
			text += char ('0' + random () % 10);
		return text;
	};
	for (int i = 0; i < 20000; i++)
	{
		std::string number = random () % 4 == 0 ? "-" : "";
		number += digits (1 + int (random () % 24));
		if (random () % 2)
			number += "." + digits (int (random () % 24));
		if (random () % 3 == 0)
		{
			number += random () % 2 ? "e" : "E";
			int sign = int (random () % 3);
			number += sign == 0 ? "" : sign == 1 ? "+" : "-";
			number += digits (int (random () % 4));
		}
		const std::string text = "[" + number + ", 1]";
		ParseResult inBlock = parseJson (text);
		ParseResult byteByByte = parseJson (text, 1);
		ASSERT_TRUE (inBlock.ok) << number;
		ASSERT_EQ (inBlock.listing, byteByByte.listing) << number;
	}
}

TEST (JsonReader, RealsAreReadCorrectlyRounded)
{
	struct
	{
		const char* text;
		double value;
	} cases[] = {
		{"0.3", 0.3},
		{"0.1", 0.1},
		{"1e23", 1e23},
		{"8.98846567431158e307", 8.98846567431158e307},
		{"2.2250738585072011e-308", 2.2250738585072011e-308},
		{"4.9406564584124654e-324", 4.9406564584124654e-324},
		{"1.7976931348623157e308", 1.7976931348623157e308},
		{"0.1000000000000000055511151231257827021181583404541015625", 0.1},
		{"123456789012345678901234567890", 123456789012345678901234567890.},
		{"9223372036854775808", 9223372036854775808.},
		{"-9223372036854775809", -9223372036854775809.},
		{"0.000000000000000000000000000001e30", 1.},
		{"1e400", std::numeric_limits<double>::infinity ()},
		{"-1e400", -std::numeric_limits<double>::infinity ()},
		{"1e-400", 0.},
		{"-1e-400", -0.},
	};
	for (auto& c : cases)
	{
		ParseResult result = parseJson (std::string ("[") + c.text + "]");
		EXPECT_TRUE (result.ok) << c.text;
		EXPECT_EQ (result.listing, inArray (floatLine (c.value))) << c.text;
	}

	// A thousand digits whose last decides the rounding: exactly halfway
	// between 1 and the next double rounds to even, anything above rounds up.
	std::string halfway = "1.00000000000000011102230246251565404236316680908203125";
	EXPECT_EQ (parseJson ("[" + halfway + "]").listing, inArray (floatLine (1.)));
	EXPECT_EQ (parseJson ("[" + halfway + std::string (1000, '0') + "1]").listing,
	           inArray (floatLine (std::nextafter (1., 2.))));
}

TEST (JsonReader, IntegersAtTheLimitsStayIntegers)
{
	EXPECT_EQ (parseJson ("[9223372036854775807]").listing, inArray (line ("i", "", "9223372036854775807")));
	EXPECT_EQ (parseJson ("[-9223372036854775808]").listing, inArray (line ("i", "", "-9223372036854775808")));
}

TEST (JsonReader, AnyExponentReturnsAtOnce)
{
	auto start = std::chrono::steady_clock::now ();
	EXPECT_EQ (parseJson ("[1e999999999999]").listing, inArray (floatLine (std::numeric_limits<double>::infinity ())));
	EXPECT_EQ (parseJson ("[1e-999999999999999999999999999]").listing, inArray (floatLine (0.)));
	EXPECT_EQ (parseJson ("[0e99999999999]").listing, inArray (floatLine (0.)));
	EXPECT_EQ (parseJson ("[" + std::string (100000, '1') + "e-99990]").listing,
	           inArray (floatLine (1.1111111111111111e9)));
	EXPECT_LT (std::chrono::steady_clock::now () - start, std::chrono::seconds (2));
}

TEST (JsonReader, StringEscapesDecode)
{
	struct
	{
		const char* text;
		const char* value;
	} cases[] = {
		{R"("\"\\\/\'")", "\"\\/'"},
		{R"("\b\f\n\r\t")", "\b\f\n\r\t"},
		{R"("a\qb")", "ab"}, // an unknown escape letter vanishes
		{R"("\u0041\u00e9\u20AC")", "A\xc3\xa9\xe2\x82\xac"},
		{R"("\ud83c\udfb5")", "\xf0\x9f\x8e\xb5"}, // a surrogate pair is one character
		{R"("\ud83cx")", "\xef\xbf\xbdx"},         // a lone half becomes U+FFFD
		{R"("\udfb5\ud83c")", "\xef\xbf\xbd\xef\xbf\xbd"},
		{R"("\ud83c\n")", "\xef\xbf\xbd\n"},
		{R"("\u12x")", "12x"}, // not four hex digits: as an unknown escape
		{"\"\xc3\xa9\xf0\x9f\x8e\xb5\"", "\xc3\xa9\xf0\x9f\x8e\xb5"},
	};
	for (auto& c : cases)
	{
		ParseResult result = parseJson (std::string ("[") + c.text + "]");
		EXPECT_TRUE (result.ok) << c.text;
		EXPECT_EQ (result.listing, inArray (line ("s", "", EventListing::hex (c.value)))) << c.text;
	}
	// Keys decode the same way.
	EXPECT_EQ (parseJson (R"({"\u00e9\"": 1})").listing, "{ -\n" + line ("i", "\xc3\xa9\"", "1") + "} -\n");
}

TEST (JsonReader, LongTextsAndKeysGrowBeyondTheInlineBuffer)
{
	std::string longText (100000, 'x');
	longText[5000] = 'y';
	ParseResult result = parseJson ("{\"" + longText + "\": \"" + longText + "\"}");
	EXPECT_TRUE (result.ok);
	EXPECT_EQ (result.listing,
	           "{ -\n" + line ("s", longText.c_str (), EventListing::hex (longText.c_str ())) + "} -\n");
}

TEST (JsonReader, MalformedDocumentsFail)
{
	const char* cases[] = {
		"",
		"   ",
		"\xEF\xBB\xBF{}", // a byte-order mark in front
		"1",
		"\"text\"",
		"{",
		"[",
		"[1",
		"[1 2]",
		"[1,]",
		"{\"a\":1,}",
		"{\"a\" 1}",
		"{\"a\":}",
		"{a:1}",
		"{\"a\":1 \"b\":2}",
		"[tru]", // a value that starts and breaks is no empty array
		"[nul]",
		"[\"abc]",
		"{\"abc",
		"[1, \"a\x00\"]",
	};
	for (const char* text : cases)
		EXPECT_FALSE (parseJson (text).ok) << text;
	EXPECT_FALSE (parseJson (std::string ("[\"a\0b\"]", 7)).ok);
}

TEST (JsonReader, IllFormedUtf8ReadsAsReplacementCharacters)
{
	// Each ill-formed sequence (as far as it could still have been one) is
	// one U+FFFD; the document goes on.
	const std::string kFFFD = "\xef\xbf\xbd";
	struct
	{
		std::string text;
		std::string value;
	} cases[] = {
		{"\xff", kFFFD},                                     // never in UTF-8
		{"a\xe9z", "a" + kFFFD + "z"},                       // Latin-1
		{"\xc0\xaf", kFFFD + kFFFD},                         // overlong
		{"\xed\xa0\x80", kFFFD + kFFFD + kFFFD},             // an encoded surrogate
		{"\xf4\x90\x80\x80", kFFFD + kFFFD + kFFFD + kFFFD}, // above U+10FFFF
		{"\xe2\x82", kFFFD},                                 // cut short by the quote
		{"\xe2\x82\xac\xe2", "\xe2\x82\xac" + kFFFD},        // a whole sequence, then a cut one
		{"\x80\x80", kFFFD + kFFFD},                         // stray continuation bytes
	};
	for (auto& c : cases)
	{
		ParseResult result = parseJson ("[\"" + c.text + "\"]");
		EXPECT_TRUE (result.ok) << EventListing::hex (c.text.c_str ());
		EXPECT_EQ (result.listing, inArray (line ("s", "", EventListing::hex (c.value.c_str ()))))
			<< EventListing::hex (c.text.c_str ());
		// The same in a key, and with the sequence split by the end of a block.
		result = parseJson ("{\"" + c.text + "\": 1}");
		EXPECT_EQ (result.listing, "{ -\n" + line ("i", c.value.c_str (), "1") + "} -\n");
		std::string padded = "[\"" + std::string (4093, 'x') + c.text + "\"]";
		result = parseJson (padded, 4096);
		EXPECT_EQ (result.listing,
		           inArray (line ("s", "", EventListing::hex ((std::string (4093, 'x') + c.value).c_str ()))));
	}
}

TEST (JsonReader, FailuresKeepTheEventsAlreadyDelivered)
{
	ParseResult result = parseJson ("[1,]");
	EXPECT_FALSE (result.ok);
	EXPECT_EQ (result.listing, "[ -\n" + line ("i", "", "1"));
	ASSERT_EQ (result.messages.size (), 1u);
	EXPECT_EQ (result.messages[0], "Expected value after \",\".");

	result = parseJson ("{\"a\":1,}");
	EXPECT_EQ (result.listing, "{ -\n" + line ("i", "a", "1"));
	ASSERT_EQ (result.messages.size (), 1u);
	EXPECT_EQ (result.messages[0], "Expected \" after \",\".");

	// A missing closing bracket: the end event has already gone out.
	result = parseJson ("{\"a\":1 ]");
	EXPECT_FALSE (result.ok);
	EXPECT_EQ (result.listing, "{ -\n" + line ("i", "a", "1") + "} -\n");
}

TEST (JsonReader, TextAfterTheDocumentIsIgnored)
{
	ParseResult result = parseJson ("{\"a\": 1} trailing [garbage");
	EXPECT_TRUE (result.ok);
	EXPECT_EQ (result.listing, "{ -\n" + line ("i", "a", "1") + "} -\n");
}

TEST (JsonReader, EveryTruncationFailsWithoutHarm)
{
	const std::string document =
		R"({"a": [1, 2.5, -3e2, "t\u00e9xt\n", true, false, null, {"b": {}}, []], "c": "\ud83c\udfb5"})";
	ASSERT_TRUE (parseJson (document).ok);
	for (size_t length = 0; length < document.size (); length++)
		EXPECT_FALSE (parseJson (document.substr (0, length)).ok) << length;
	// Read one byte per stream read it gives the same.
	EXPECT_EQ (parseJson (document, 1).listing, parseJson (document).listing);
}

TEST (JsonReader, NestingIsLimited)
{
	const int32_t limit = Core::Text::Json::Reader::kMaxDepth;
	std::string deepest = std::string (size_t (limit), '[') + std::string (size_t (limit), ']');
	EXPECT_TRUE (parseJson (deepest).ok);
	std::string tooDeep = std::string (size_t (limit) + 1, '[') + std::string (size_t (limit) + 1, ']');
	EXPECT_FALSE (parseJson (tooDeep).ok);

	std::string hostile;
	for (int i = 0; i < 200000; i++)
		hostile += "{\"a\":[";
	EXPECT_FALSE (parseJson (hostile).ok);
}

TEST (JsonParse, TextsThatTheHandlerKeepsStayAsTheyWere)
{
	// The handler keeps every other text (by its Variant) and only looks at
	// the rest; what it kept must not change while later texts are read.
	std::string document = "[";
	std::vector<std::string> texts;
	for (int i = 0; i < 40; i++)
	{
		texts.push_back (std::string (size_t (i % 7) * 9, 'a') + "\xc3\xa9" + std::to_string (i));
		document += (i ? ",\"" : "\"") + texts.back () + "\"";
	}
	document += "]";
	expectTextsKept (document, texts);
}

TEST (JsonParse, LongTextsKeepEveryUnitWhileTheirStoreGrows)
{
	// Texts are decoded straight into the handler's String; a long one grows
	// its store several times while it is read. Every other text is kept.
	std::vector<std::string> texts;
	std::string document = "[";
	for (int i = 0; i < 6; i++)
	{
		std::string text;
		for (int j = 0; j < (i % 3) * 3000; j++)
			text += j % 7 == 0 ? "\xc3\xa9" : j % 11 == 0 ? "\xf0\x9f\x8e\xb5" : std::string (1, char ('a' + j % 26));
		texts.push_back (text + std::to_string (i));
		document += (i ? ",\"" : "\"") + texts.back () + "\\n\"";
		texts.back () += "\n";
	}
	document += "]";
	expectTextsKept (document, texts);
}

TEST (JsonReader, AnEscapedZeroKeepsNamesWholeAsItKeepsValues)
{
	/** Lists every name it is given as UTF-16 units, zeros shown as "0". */
	class NameKeeper: public RefCounted,
					  public IAttributeHandler
	{
	public:
		std::vector<std::string> names;
		tresult queryInterface (UIDRef iid, void** object) override
		{
			return queryInterfaceOf<RefCounted, IAttributeHandler> (this, iid, object);
		}
		DELEGATE_REFCOUNT (RefCounted)
		bool startObject (const String& name) override { return keep ("{", name); }
		bool endObject (const String& name) override { return keep ("}", name); }
		bool startArray (const String& name) override { return keep ("[", name); }
		bool endArray (const String& name) override { return keep ("]", name); }
		bool setValue (const char* name, const Variant&) override { return keep ("=", String (name)); }
		bool setValue (const String& name, const Variant& value) override
		{
			keep ("=", name);
			if (value.isString ())
				keep ("value", String (value.getStringObject ()));
			return true;
		}
		bool keep (const char* kind, const String& name)
		{
			std::string text = kind;
			text += ' ';
			for (int32_t i = 0; i < name.length (); i++)
				text += name.charAt (i) == 0 ? '0' : char (name.charAt (i));
			names.push_back (text);
			return true;
		}
	} keeper;
	const std::string document = R"({"k":1,"k\u0000x":2,"a\u0000":{"\u0000":[]},"v":"a\u0000b"})";
	AutoPtr<MemoryTestStream> stream (new MemoryTestStream (document));
	ASSERT_EQ (JsonParse (stream, &keeper), kResultOk);
	EXPECT_EQ (keeper.names, (std::vector<std::string> {"{ ", "= k", "= k0x", "{ a0", "[ 0", "] 0", "} a0", "= v",
	                                                    "value a0b", "} "}));

	// UBJSON names have a length: a zero byte in one stays too.
	keeper.names.clear ();
	const std::string binary ("{i\x01ki\x01i\x03k\0xi\x02}", 14);
	AutoPtr<MemoryTestStream> binaryStream (new MemoryTestStream (binary));
	ASSERT_EQ (UBJsonParse (binaryStream, &keeper), kResultOk);
	EXPECT_EQ (keeper.names, (std::vector<std::string> {"{ ", "= k", "= k0x", "} "}));
}
