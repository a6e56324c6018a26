/*
 * These tests compare the URL encoder's two modes with fixed examples and with Python's urllib as
 * an independent reference. Random texts are built as UTF-8, handed to a Python script as hex
 * lines and compared one by one with the encoder's own results. Query text is decoded into a
 * dictionary, which is flattened to one string so that keys, values and order are checked
 * together. Plain byte strings are tested beside Unicode strings, since they may hold bytes that
 * are not valid UTF-8.
 */
#include "storage/UrlEncoder.h"

#include "storage/files/TestFolder.h"

#include "core/portable/RefCounted.h"
#include "text/dictionaries/DictionaryExports.h"
#include "text/dictionaries/IStringDictionary.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <vector>

using TestSupport::fromUtf8;
using TestSupport::utf8;

namespace {

const UrlEncoder standard (UrlEncoder::kStandard);
const UrlEncoder form (UrlEncoder::kForm);

// Reading the bytes as unsigned char matters: a negative char would give a negative index into the
// digits. The byte 0xC3 becomes "c3".
std::string hex (const std::string& bytes)
{
	static const char digits[] = "0123456789abcdef";
	std::string out;
	for (unsigned char c : bytes)
	{
		out += digits[c >> 4];
		out += digits[c & 15];
	}
	return out;
}

/** Runs a Python expression over each input line (hex-encoded UTF-8 bytes
    in, hex-encoded UTF-8 bytes out) and answers the results in order. */
std::vector<std::string> python (const std::string& function, const std::vector<std::string>& inputs)
{
	// The inputs travel as hex, so a line break or control character inside a text cannot split or
	// damage a line. The folder has to live until the script has run.
	TestSupport::TestFolder folder;
	std::string inputPath = folder / "in.txt";
	std::string scriptPath = folder / "run.py";
	std::string lines;
	for (const std::string& input : inputs)
		lines += hex (input) + "\n";
	TestSupport::writeFile (inputPath, lines);
	TestSupport::writeFile (scriptPath, "import sys, urllib.parse\n"
	                                    "for line in open(sys.argv[1]):\n"
	                                    "    s = bytes.fromhex(line.strip()).decode('utf-8')\n"
	                                    "    print((" +
	                                        function + ").encode('utf-8').hex())\n");
	int status = 0;
	std::string output = TestSupport::runCommand ("/usr/bin/python3 " + TestSupport::shellQuote (scriptPath) + " " +
	                                                  TestSupport::shellQuote (inputPath),
	                                              &status);
	EXPECT_EQ (status, 0);
	std::vector<std::string> results;
	// An empty input gives an empty line in both directions and so an empty result, which keeps
	// results and inputs at the same index.
	std::istringstream stream (output);
	std::string line;
	while (std::getline (stream, line))
	{
		std::string bytes;
		// Two digits make one byte, so "c3a9" becomes the two bytes of an accented e. The bound i
		// + 1 leaves out a single digit at the end.
		for (size_t i = 0; i + 1 < line.size (); i += 2)
			bytes += char (std::stoi (line.substr (i, 2), nullptr, 16));
		results.push_back (bytes);
	}
	return results;
}

// Writes one code point as one to four bytes. For 0xE9 the upper bits give 0xC0 | 3 = 0xC3 and the
// lower six give 0x80 | 0x29 = 0xA9. Surrogates are not filtered out here, so the caller must not
// pass them.
void appendUtf8 (std::string& out, uint32_t code)
{
	if (code < 0x80)
		out += char (code);
	else if (code < 0x800)
	{
		out += char (0xC0 | (code >> 6));
		out += char (0x80 | (code & 0x3F));
	}
	else if (code < 0x10000)
	{
		out += char (0xE0 | (code >> 12));
		out += char (0x80 | ((code >> 6) & 0x3F));
		out += char (0x80 | (code & 0x3F));
	}
	else
	{
		out += char (0xF0 | (code >> 18));
		out += char (0x80 | ((code >> 12) & 0x3F));
		out += char (0x80 | ((code >> 6) & 0x3F));
		out += char (0x80 | (code & 0x3F));
	}
}

/** Random texts over ASCII, Latin, CJK and astral characters (no NUL, no surrogates). */
std::vector<std::string> randomTexts (int count, unsigned seed)
{
	// The generator's sequence is fixed by the C++ standard, so a seed gives the same texts on
	// each run and a failure can be repeated.
	std::mt19937 random (seed);
	std::vector<std::string> texts;
	for (int i = 0; i < count; i++)
	{
		std::string text;
		int length = int (random () % 24);
		for (int j = 0; j < length; j++)
		{
			uint32_t code;
			// Each case covers one UTF-8 length: 1 to 0x7F, 0x80 to 0x7FF, 0x800 to 0xD7FF and
			// 0x10000 to 0x10FFFF. The third range stops right below the surrogates, which Python
			// would refuse to decode.
			switch (random () % 4)
			{
			case 0:
				code = 1 + random () % 0x7F;
				break;
			case 1:
				code = 0x80 + random () % 0x780;
				break;
			case 2:
				code = 0x800 + random () % (0xD800 - 0x800);
				break;
			default:
				code = 0x10000 + random () % 0x100000;
				break;
			}
			appendUtf8 (text, code);
		}
		texts.push_back (text);
	}
	return texts;
}

AutoPtr<IStringDictionary> dictionary ()
{
	return AutoPtr<IStringDictionary> (CreateStringDictionary ());
}

// Joins the entries in dictionary order, so a single comparison also catches a wrong order or an
// extra entry.
std::string pairs (IStringDictionary& d)
{
	std::string out;
	for (int32_t i = 0; i < d.countEntries (); i++)
		out += utf8 (d.getKeyAt (i)) + "=" + utf8 (d.getValueAt (i)) + ";";
	return out;
}

} // namespace

TEST (UrlEncoder, EncodingAndDecodingCases)
{
	EXPECT_EQ (utf8 (standard.encode (String ("a b~c"))), "a%20b~c");
	// The form mode writes a space as "+" and also escapes "~", "-", "." and "_", which the
	// standard mode leaves as they are or, for the space, turns into "%20".
	EXPECT_EQ (utf8 (form.encode (String ("a b~c"))), "a+b%7Ec");
	EXPECT_EQ (utf8 (form.encode (String ("-._"))), "%2D%2E%5F");
	EXPECT_EQ (utf8 (standard.encode (fromUtf8 ("\xC3\xA9"))), "%C3%A9");
	EXPECT_EQ (utf8 (standard.decode (String ("%C3%A9"))), "\xC3\xA9");

	// Both modes must decode alike, even "+" to a space. A digit that is not hex counts as 0, so
	// "%G1" gives the byte 1, while "%zz" gives a zero byte that ends the text. An escape cut off
	// at the end is dropped, as in "abc%4".
	struct Case
	{
		const char* in;
		const char* out;
	} decodes[] = {{"%41%42", "AB"}, {"%e9", "\xE9"}, {"%G1", "\x01"}, {"a+b", "a b"},
	               {"abc%4", "abc"}, {"%", ""},       {"x%4", "x"},    {"%zz", ""}};
	for (const Case& c : decodes)
	{
		EXPECT_EQ (std::string (standard.decode (CString (c.in)).str ()), c.out) << c.in;
		EXPECT_EQ (std::string (form.decode (CString (c.in)).str ()), c.out) << c.in;
	}
}

TEST (UrlEncoder, PathsKeepTheirOuterSlashesAndDropEmptySegments)
{
	// Each segment is encoded on its own, so the slashes between them stay unescaped. The empty
	// segment in "b//c" disappears, while the slashes at both ends remain.
	EXPECT_EQ (utf8 (standard.encodePath (String ("/a b//c/"))), "/a%20b/c/");
	EXPECT_EQ (utf8 (standard.decodePath (String ("/a%20b//c/"))), "/a b/c/");
	EXPECT_EQ (utf8 (standard.encodePath (String ("/"))), "/");
	EXPECT_EQ (utf8 (standard.encodePath (String ("a/"))), "a/");
	EXPECT_EQ (std::string (standard.encodePath (CString ("x y/z")).str ()), "x%20y/z");
}

TEST (UrlEncoder, QueryTextIntoPairs)
{
	// A later "=" moves the pair on, so "a=b=c" ends up as b with value c, but the empty piece in
	// "a==b" is ignored. "x=" gives no entry at all, whereas a bare "a" gives one with an empty
	// value.
	struct Case
	{
		const char* query;
		const char* pairs;
	} cases[] = {{"", ""},          {"a=1&b=2;c", "a=1;b=2;c=;"},
	             {"a=b=c", "b=c;"}, {"&&a", "a=;"},
	             {"=x", "x=;"},     {"a==b", "a=b;"},
	             {"x=", ""},        {"k=%C3%A9+x&k=2", "k=\xC3\xA9 x;k=2;"},
	             {"a=%00b", "a=;"}};
	for (const Case& c : cases)
	{
		auto d = dictionary ();
		// The entry put in beforehand must be gone afterwards, even for an empty query, which
		// shows that decoding replaces the contents.
		d->appendEntry (String ("old"), String ("1"));
		standard.decodeParameters (*d, fromUtf8 (c.query));
		EXPECT_EQ (pairs (*d), c.pairs) << c.query;
	}
}

TEST (UrlEncoder, PairsIntoQueryText)
{
	auto d = dictionary ();
	EXPECT_EQ (utf8 (standard.encodeParameters (*d)), "");
	d->appendEntry (String ("a"), String ("x y"));
	d->appendEntry (String ("b"), String (""));
	// An empty value is written as the key alone, without "=".
	EXPECT_EQ (utf8 (standard.encodeParameters (*d)), "a=x%20y&b");

	AutoPtr<ICStringDictionary> bytes (CreateCStringDictionary ());
	// A byte dictionary keeps %E9 as the single byte 0xE9, although that is not valid UTF-8, and
	// encoding it again gives the same query.
	form.decodeParameters (*bytes, CString ("k=%E9+v&z"));
	ASSERT_EQ (bytes->countEntries (), 2);
	EXPECT_STREQ (bytes->getValueAt (0).str (), "\xE9 v");
	EXPECT_EQ (std::string (form.encodeParameters (*bytes).str ()), "k=%E9+v&z");
	// Values that decode to nothing are texts of the dictionary's own.
	form.decodeParameters (*bytes, CString ("%00=%00&e"));
	// The count is 2 again because the earlier entries were replaced. A key that decodes to
	// nothing still makes an entry.
	ASSERT_EQ (bytes->countEntries (), 2);
	EXPECT_STREQ (bytes->getKeyAt (0).str (), "");
	EXPECT_STREQ (bytes->getValueAt (1).str (), "");
	EXPECT_STREQ (form.decode (CString ("%00")).str (), "");
}

TEST (UrlEncoder, StandardEncodingEqualsPythonQuote)
{
	std::vector<std::string> texts = randomTexts (300, 141);
	std::vector<std::string> expected = python ("urllib.parse.quote(s, safe='')", texts);
	// The sizes must match before the loop, which uses one index for both lists.
	ASSERT_EQ (expected.size (), texts.size ());
	for (size_t i = 0; i < texts.size (); i++)
		EXPECT_EQ (utf8 (standard.encode (fromUtf8 (texts[i]))), expected[i]) << hex (texts[i]);
}

TEST (UrlEncoder, DecodingOfValidEscapesEqualsPythonUnquotePlus)
{
	std::mt19937 random (142);
	std::vector<std::string> encoded;
	for (const std::string& text : randomTexts (300, 143))
	{
		// Each byte kept, escaped with either case of hex digits, or a space as "+".
		std::string out;
		for (unsigned char c : text)
		{
			// Letters and digits are escaped only for choice 2, in upper case; other characters
			// are escaped in lower case for choice 1 and in upper case otherwise. A real "+" is
			// always escaped, as it would come back as a space.
			unsigned choice = random () % 3;
			if (c == ' ' && choice == 0)
				out += '+';
			else if (isalnum (c) && choice != 2)
				out += char (c);
			else
			{
				// Room for "%", two digits and the closing zero.
				char buffer[4];
				snprintf (buffer, sizeof (buffer), choice == 1 ? "%%%02x" : "%%%02X", c);
				out += buffer;
			}
		}
		encoded.push_back (out);
	}
	std::vector<std::string> expected = python ("urllib.parse.unquote_plus(s)", encoded);
	ASSERT_EQ (expected.size (), encoded.size ());
	for (size_t i = 0; i < encoded.size (); i++)
		EXPECT_EQ (utf8 (standard.decode (fromUtf8 (encoded[i]))), expected[i]) << encoded[i];
}

TEST (UrlEncoder, MegabyteTextsDecodeWhole)
{
	std::string big;
	for (int i = 0; i < 20000; i++)
		big += "k%41=v+1&";
	auto d = dictionary ();
	// The text is 20000 times 9 characters long, and the "&" at its very end must not add another
	// entry.
	standard.decodeParameters (*d, fromUtf8 (big));
	ASSERT_EQ (d->countEntries (), 20000);
	EXPECT_EQ (utf8 (d->getKeyAt (19999)), "kA");
	EXPECT_EQ (utf8 (d->getValueAt (19999)), "v 1");
	std::string escapes (1 << 20, 'a');
	for (size_t i = 0; i < escapes.size (); i += 3)
		escapes[i] = '%';
	// Of the 1048576 characters, 1048575 form 349525 complete "%aa" escapes. The last character is
	// a lone "%", which is dropped, so the rounded-down division gives the exact length.
	EXPECT_EQ (std::string (standard.decode (CString (escapes.c_str ())).str ()).size (), escapes.size () / 3);
}
