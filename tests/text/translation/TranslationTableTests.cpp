// The translation table: variable substitution, keys and scopes, and MO
// files compiled by msgfmt in both byte orders, cut short or lying about
// their lengths.

#include "text/ExternalTools.h"
#include "text/MemoryTestStream.h"
#include "text/TextTestSupport.h"
#include "text/translation/TranslationExports.h"
#include "translation/TranslationTable.h"
#include "core/values/CString.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

using namespace TextTestSupport;

namespace {

std::string translate (ITranslationTable* table, const char* scope, const char* key, int32_t* result = nullptr)
{
	// The preset text shows up in the caller's comparison if a lookup returns without writing its
	// output.
	String out ("stale");
	int32_t r = table->translate (out, scope, key);
	if (result)
		*result = r;
	return utf8 (out);
}

/** An MO file of (source, translation) pairs in the machine's order, or swapped. */
std::string buildMo (const std::vector<std::pair<std::string, std::string>>& entries, bool swap = false)
{
	// Swapping before the bytes are copied out gives the byte order opposite to the machine's, so
	// one builder serves both kinds of file.
	auto word = [swap] (uint32_t v) {
		if (swap)
			v = __builtin_bswap32 (v);
		return std::string (reinterpret_cast<const char*> (&v), 4);
	};
	const uint32_t n = uint32_t (entries.size ());
	// The header is seven words, so the source table starts at byte 28. A descriptor takes eight
	// bytes, a length and an offset: with two entries the tables start at 28 and 44 and the
	// strings at 60.
	const uint32_t sources = 28, translations = sources + 8 * n;
	uint32_t data = translations + 8 * n;
	std::string head =
		word (0x950412DE) + word (0) + word (n) + word (sources) + word (translations) + word (0) + word (0);
	std::string tables[2], strings;
	for (int side = 0; side < 2; side++)
		for (const auto& entry : entries)
		{
			const std::string& text = side == 0 ? entry.first : entry.second;
			// The offset is taken before the text is appended, so it names the place where this
			// text will start. The length leaves out the terminating zero that follows the text.
			tables[side] += word (uint32_t (text.size ())) + word (data + uint32_t (strings.size ()));
			strings += text + '\0';
		}
	return head + tables[0] + tables[1] + strings;
}

tresult load (ITranslationTable* table, const std::string& bytes, ITranslationListener* listener = nullptr)
{
	AutoPtr<BlockStream> stream (new BlockStream (bytes));
	return table->loadStrings (stream, listener);
}

// Test listeners live on the stack, so retain and release count nothing and never delete the
// object.
class Listener: public ITranslationListener
{
public:
	std::vector<std::string> added;

	tresult queryInterface (UIDRef, void** object) override
	{
		*object = nullptr;
		return kNoInterface;
	}
	int32_t retain () override { return 1; }
	int32_t release () override { return 1; }
	void stringAdded (const CString& scope, const CString& key, const String& text) override
	{
		// Joining the three parts with bars lets a test look for a whole addition with one string
		// comparison, such as "Dialog|OK|Okay".
		added.push_back (std::string (scope.str ()) + "|" + key.str () + "|" + utf8 (text));
	}
};

} // namespace

TEST (TranslationTable, VariablesAreSubstitutedWhenTextsAreAdded)
{
	AutoPtr<ITranslationTable> table (CreateTranslationTable ());
	// Added before any variable exists. Substitution happens when a text is added, not when it is
	// looked up, so this one still reads $APPNAME at the end of the test.
	table->addString ("", "early", "$APPNAME");
	table->addVariable ("APPNAME", "Foo");
	table->addVariable ("APPNAME", "Bar"); // the first definition holds
	table->addVariable ("Name", "N");
	// A doubled dollar gives one dollar, and an unknown name stays as written. A digit or
	// underscore after a known name does not stop the match, so $APPNAME2 gives Foo2. In
	// $$$APPNAME the first two dollars make one and the third starts the variable, which gives
	// $Foo.
	const std::pair<const char*, const char*> cases[] = {
		{"Do you want to restart $APPNAME now?", "Do you want to restart Foo now?"},
		{"Costs $$5", "Costs $5"},
		{"$missing and $", "$missing and $"},
		{"$APPNAME2 $APPNAME_x $Name$Name", "Foo2 Foo_x NN"},
		{"$ $1 $$$APPNAME", "$ $1 $Foo"},
	};
	for (const auto& [text, expected] : cases)
	{
		// Every round adds under the same scope and key; the lookup finds the newest text.
		table->addString ("", "k", text);
		EXPECT_EQ (translate (table, "", "k"), expected) << text;
	}
	EXPECT_EQ (translate (table, "", "early"), "$APPNAME");
	// A key without an entry comes back substituted.
	int32_t result = 0;
	EXPECT_EQ (translate (table, "", "Quit $APPNAME", &result), "Quit Foo");
	// A result of 1 says that the key itself came back, 0 that the table had an answer.
	EXPECT_EQ (result, 1);
}

TEST (TranslationTable, ScopesSelectAmongTheTextsOfAKey)
{
	AutoPtr<ITranslationTable> table (CreateTranslationTable ());
	table->addString ("Menu", "Open", "first");
	// Same scope and key as the line above: the later text replaces the earlier one.
	table->addString ("Menu", "Open", "Menu text");
	table->addString ("Dialog", "Open", "Dialog text");
	table->addString (nullptr, "Single", "only");
	int32_t result = -1;
	EXPECT_EQ (translate (table, "Menu", "Open", &result), "Menu text");
	EXPECT_EQ (result, 0);
	EXPECT_EQ (translate (table, "Dialog", "Open"), "Dialog text");
	// A scope without a text for this key falls back to the scope that was added first, here Menu.
	// An empty scope behaves the same way.
	EXPECT_EQ (translate (table, "Other", "Open"), "Menu text");
	EXPECT_EQ (translate (table, "", "Open"), "Menu text");
	EXPECT_EQ (translate (table, "Any", "Single"), "only");
	// An empty key counts as found and gives an empty text, unlike the missing key below, which
	// gives 1.
	EXPECT_EQ (translate (table, "Menu", "", &result), "");
	EXPECT_EQ (result, 0);
	EXPECT_EQ (translate (table, "Menu", "Missing", &result), "Missing");
	EXPECT_EQ (result, 1);

	// translateString looks the key up as ASCII with references.
	table->addString ("", "a&lt;b &#233;", "found");
	String out;
	// The Unicode key is turned into ASCII before the lookup: < becomes &lt; and U+00E9 becomes
	// &#233;, which matches the key just added.
	EXPECT_EQ (table->translateString (out, "", fromUnits (u"a<b \u00E9")), 0);
	EXPECT_EQ (utf8 (out), "found");
	// Here a missing key still answers 0, unlike translate, and the original text comes back
	// rather than its form with references.
	EXPECT_EQ (table->translateString (out, "", fromUnits (u"\u00FCber")), 0);
	EXPECT_EQ (units (out), u"\u00FCber");
	EXPECT_EQ (table->translateString (out, "", ""), 0);
	EXPECT_TRUE (out.isEmpty ());
}

TEST (TranslationTable, AnMoFileLoadsWithScopesAndDecodedTexts)
{
	// The entries cover the special cases of a source string: the empty one is the file's header,
	// a bracketed prefix names the scope, and an unclosed bracket belongs to the key. The last
	// literal is split because a hex escape takes in every hex digit after it and would swallow
	// the e.
	const std::string mo = buildMo ({{"", "Content-Type: text/plain; charset=UTF-8\n"},
	                                 {"Empty", ""},
	                                 {"Hello $APPNAME", "Hallo $APPNAME"},
	                                 {"[Dialog]OK", "Okay"},
	                                 {"[]Bare", "bare"},
	                                 {"[Open", "unclosed"},
	                                 {"Tag", "&lt;b&gt; Gr\xC3\xB6\xC3\x9F"
	                                         "e"}});
	for (bool swap : {false, true})
	{
		AutoPtr<ITranslationTable> table (CreateTranslationTable ());
		table->addVariable ("APPNAME", "Zelt");
		Listener listener;
		// A file without entries, just the 28 header bytes, is valid and must not disturb the load
		// that follows.
		ASSERT_EQ (load (table, buildMo ({}, swap)), kResultOk);
		// The swapped file holds the same translations, but with the empty source and the empty
		// translation near the end, so skipping them must not depend on their position.
		ASSERT_EQ (load (table,
		                 swap ? buildMo ({{"Hello $APPNAME", "Hallo $APPNAME"},
		                                  {"[Dialog]OK", "Okay"},
		                                  {"[]Bare", "bare"},
		                                  {"[Open", "unclosed"},
		                                  {"Empty", ""},
		                                  {"", "header"},
		                                  {"Tag", "&lt;b&gt; Gr\xC3\xB6\xC3\x9F"
		                                          "e"}},
		                                 true)
		                      : mo,
		                 &listener),
		           kResultOk);
		int32_t result = 0;
		// The key keeps its variable name as written, while the loaded text is substituted like
		// one passed to addString.
		EXPECT_EQ (translate (table, "", "Hello $APPNAME"), "Hallo Zelt");
		EXPECT_EQ (translate (table, "Dialog", "OK"), "Okay");
		EXPECT_EQ (translate (table, "", "OK"), "Okay");
		EXPECT_EQ (translate (table, "", "Bare"), "bare");
		EXPECT_EQ (translate (table, "", "[Open"), "unclosed");
		// References in the file's texts are decoded on loading, and the bytes are read as UTF-8.
		EXPECT_EQ (translate (table, "", "Tag"), "<b> Gr\xC3\xB6\xC3\x9F"
		                                         "e");
		// An entry with an empty translation is not added, so the lookup falls back to the key
		// instead of showing nothing.
		EXPECT_EQ (translate (table, "", "Empty", &result), "Empty");
		EXPECT_EQ (result, 1);
		// Seven entries, less the header and the one with the empty translation, leave five calls.
		EXPECT_EQ (listener.added.size (), 5u);
		EXPECT_NE (std::find (listener.added.begin (), listener.added.end (), "Dialog|OK|Okay"), listener.added.end ());
	}
}

TEST (TranslationTable, MoFilesCompiledByMsgfmtLoadInBothByteOrders)
{
	if (system ("command -v msgfmt > /dev/null 2>&1") != 0)
		GTEST_SKIP () << "msgfmt (gettext) is not installed";
	ExternalTools::TempFile po ("msgid \"\"\n"
	                            "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
	                            "msgid \"[Menu]Open\"\nmsgstr \"\xC3\x96"
	                            "ffnen\"\n\n"
	                            "msgid \"[Dialog]Open\"\nmsgstr \"Datei \xC3\xB6"
	                            "ffnen\"\n\n"
	                            "msgid \"Restart $APPNAME\"\nmsgstr \"$APPNAME neu starten ($$)\"\n\n"
	                            "msgid \"Save\"\nmsgstr \"Sichern &amp; schlie&#223;en\"\n\n"
	                            "msgid \"Untranslated\"\nmsgstr \"\"\n");
	// One of the two orders differs from the machine's, so the loader has to swap whichever
	// machine runs the test.
	for (const char* order : {"little", "big"})
	{
		ExternalTools::TempFile mo;
		int status = 0;
		ExternalTools::run (
			"msgfmt --endianness=" + std::string (order) + " -o '" + mo.path + "' '" + po.path + "' 2>&1", &status);
		ASSERT_EQ (status, 0);
		AutoPtr<ITranslationTable> table (CreateTranslationTable ());
		table->addVariable ("APPNAME", "Zelt");
		ASSERT_EQ (load (table, mo.read ()), kResultOk) << order;
		EXPECT_EQ (translate (table, "Menu", "Open"), "\xC3\x96"
		                                              "ffnen")
			<< order;
		EXPECT_EQ (translate (table, "Dialog", "Open"), "Datei \xC3\xB6"
		                                                "ffnen");
		// msgfmt sorts by source string: the Dialog text was added first.
		EXPECT_EQ (translate (table, "Other", "Open"), "Datei \xC3\xB6"
		                                               "ffnen");
		// A doubled dollar is reduced in loaded texts too, so ($$) ends up as ($).
		EXPECT_EQ (translate (table, "", "Restart $APPNAME"), "Zelt neu starten ($)");
		EXPECT_EQ (translate (table, "", "Save"), "Sichern & schlie\xC3\x9F"
		                                          "en");
		int32_t result = 0;
		// Whether msgfmt writes the empty translation or leaves it out, the key has to come back.
		EXPECT_EQ (translate (table, "", "Untranslated", &result), "Untranslated");
		EXPECT_EQ (result, 1);
	}
}

TEST (TranslationTable, DamagedMoFilesFailWithoutReadingOutsideTheFile)
{
	AutoPtr<ITranslationTable> table (CreateTranslationTable ());
	// The bytes form a valid file, so it is the stream that is refused, and with a different code
	// than damaged contents.
	AutoPtr<MemoryTestStream> unseekable (new MemoryTestStream (buildMo ({{"a", "b"}})));
	EXPECT_EQ (table->loadStrings (unseekable, nullptr), kInvalidArgument);

	const std::string good = buildMo ({{"key", "value"}, {"other", "text"}});
	// Every cut of a whole file fails, and nothing of it is added.
	for (size_t length = 0; length < good.size () - 1; length++)
	{
		// A fresh table for each cut makes sure that a key found afterwards could only come from
		// the damaged file.
		AutoPtr<ITranslationTable> cut (CreateTranslationTable ());
		EXPECT_EQ (load (cut, good.substr (0, length)), kResultFailed) << length;
		int32_t result = 0;
		translate (cut, "", "key", &result);
		EXPECT_EQ (result, 1) << length;
	}
	// Overwrites one word in a copy of the good file, in the machine's byte order, as buildMo
	// wrote it.
	auto patched = [&] (size_t at, uint32_t value) {
		std::string bytes = good;
		std::memcpy (&bytes[at], &value, 4);
		return bytes;
	};
	// Bytes 8, 12 and 16 hold the count and the two table offsets; 28 and 32 are the length and
	// offset of the first source, and 44 is the length of the first translation. That translation
	// starts at byte 70, and 70 + 0xFFFFFFFE wraps to 68 in 32 bits, which lies inside the 81-byte
	// file, so a bounds check must not add that way.
	const std::pair<const char*, std::string> cases[] = {
		{"wrong magic", patched (0, 0x12345678)},
		{"count beyond the file", patched (8, 0x7FFFFFFF)},
		{"count that wraps", patched (8, 0xFFFFFFFF)},
		{"source table outside", patched (12, 0xFFFFFFF0)},
		{"translation table outside", patched (16, 0x10000)},
		{"length that wraps", patched (28, 0xFFFFFFFF)},
		{"offset outside", patched (32, 0x7FFFFFF0)},
		{"offset and length past the end", patched (44, 0xFFFFFFFE)},
	};
	for (const auto& [what, bytes] : cases)
		EXPECT_EQ (load (table, bytes), kResultFailed) << what;
	// The table that refused all the damaged files still takes a good one.
	EXPECT_EQ (load (table, good), kResultOk);
	EXPECT_EQ (translate (table, "", "other"), "text");
}

TEST (TranslationTable, AnMoFileWhoseDescriptorsAllPointAtOneLongStringFails)
{
	// 200 KB: one string of 100 KB, and 6000 descriptors per table that all
	// name it. Taken at its word the file would make 1.2 GB of strings.
	const uint32_t kLong = 100 * 1024, kCount = 6000;
	// The two tables take 48000 bytes each, so the string starts at 96028 and ends with its
	// terminator at 198429, within the 204800 bytes of the file. Each descriptor is valid by
	// itself; only their sum gives the file away.
	const uint32_t sources = 28, translations = sources + 8 * kCount, data = translations + 8 * kCount;
	auto word = [] (uint32_t v) { return std::string (reinterpret_cast<const char*> (&v), 4); };
	std::string bytes =
		word (0x950412DE) + word (0) + word (kCount) + word (sources) + word (translations) + word (0) + word (0);
	for (int side = 0; side < 2; side++)
		for (uint32_t k = 0; k < kCount; k++)
			bytes += word (kLong) + word (data);
	bytes += std::string (kLong, 'x') + '\0';
	bytes.resize (200 * 1024, '\0');

	AutoPtr<ITranslationTable> table (CreateTranslationTable ());
	EXPECT_EQ (load (table, bytes), kResultFailed);
	// A file that stores each string once is far from the limit.
	const std::string big (60 * 1024, 'y');
	// Three strings of 60 KB, one of them a source, are copied out of a file of about 180 KB: what
	// is loaded is no larger than the file.
	EXPECT_EQ (load (table, buildMo ({{"a", big}, {"b", big}, {big, "c"}})), kResultOk);
	EXPECT_EQ (translate (table, "", "a"), big);
}
