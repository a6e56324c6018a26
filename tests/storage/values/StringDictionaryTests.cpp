/*
 * Checks that string dictionaries keep their pairs, their order and the case of their keys through
 * JSON, XML, an attribute tree and cloning. The two templates save an object to a memory stream
 * and load one from a byte string, so a test can pass the bytes from one to the other or feed in a
 * document written by hand. Archive flags must agree on both sides, which is why they are a
 * parameter of each helper. Most comparisons go through equals, with counts and single entries
 * checked where a plain yes or no would hide the cause.
 */
#include "core/boxes/StringDictionary.h"

#include "core/streams/MemoryStreamObject.h"
#include "storage/Attributes.h"
#include "storage/JsonArchive.h"
#include "storage/Storage.h"
#include "storage/XmlArchive.h"
#include "storage/files/TestFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Core::IO::MemoryStreamObject;

std::string ascii (const String& text)
{
	char buffer[256];
	// Terminates the buffer before the call, so it reads as an empty string even if toASCII writes
	// nothing.
	buffer[0] = 0;
	text.toASCII (buffer, sizeof (buffer));
	return buffer;
}

std::string bytesOf (MemoryStreamObject& stream)
{
	const char* data = static_cast<const char*> (stream.getMemoryAddress ());
	// A stream that holds no memory gives an empty string, because std::string must not be built
	// from a null pointer. The length comes from the stream, so the bytes need no terminator.
	return data ? std::string (data, stream.getBytesWritten ()) : std::string ();
}

// A failed save is recorded as a test failure but does not stop the caller, which still gets
// whatever bytes were written. The root name "Dictionary" has to match the one used in loadWith.
template<class ArchiveClass>
std::string saveWith (const Object& object, uint32_t flags)
{
	AutoPtr<MemoryStreamObject> stream (new MemoryStreamObject);
	ArchiveClass archive (stream);
	archive.setFlags (flags);
	EXPECT_TRUE (archive.saveObject ("Dictionary", object));
	return bytesOf (*stream);
}

template<class ArchiveClass>
bool loadWith (Object& object, const std::string& bytes, uint32_t flags)
{
	AutoPtr<MemoryStreamObject> stream (new MemoryStreamObject);
	stream->write (bytes.data (), int32_t (bytes.size ()));
	// Writing leaves the position behind the last byte, so the stream is set back to the start
	// before the archive reads from it.
	stream->seek (0, 0);
	ArchiveClass archive (stream);
	archive.setFlags (flags);
	return archive.loadObject ("Dictionary", object);
}

// The keys are in no sorted order and two of them differ in case alone. A container that sorted
// its keys or folded their case would therefore return something that differs from this sample.
AutoPtr<StringDictionary> sample ()
{
	AutoPtr<StringDictionary> dictionary (new StringDictionary);
	dictionary->appendEntry ("Zeta", "1");
	dictionary->appendEntry ("alpha", "2");
	dictionary->appendEntry ("Alpha", "3");
	return dictionary;
}

} // namespace

TEST (StringDictionary, JsonArchiveKeepsOrderAndKeysDifferingInCase)
{
	AutoPtr<StringDictionary> dictionary (sample ());
	std::string json = saveWith<JsonArchive> (*dictionary, JsonArchive::kTypedObjects);
	// The pairs must carry their type name in the text, since the loader picks out pairs by that
	// name when typed objects are on.
	EXPECT_NE (json.find ("Association"), std::string::npos) << json;
	AutoPtr<StringDictionary> loaded (new StringDictionary);
	// This entry must be gone after loading: load replaces the content, so the count below is 3
	// and not 4.
	loaded->appendEntry ("stale", "x");
	ASSERT_TRUE (loadWith<JsonArchive> (*loaded, json, JsonArchive::kTypedObjects)) << json;
	EXPECT_TRUE (loaded->equals (*dictionary)) << json;
	EXPECT_EQ (loaded->countEntries (), 3);
	EXPECT_EQ (ascii (loaded->getKeyAt (1)), "alpha");
	EXPECT_EQ (ascii (loaded->getKeyAt (2)), "Alpha");
}

TEST (StringDictionary, XmlArchiveWritesOneAssociationPerPair)
{
	AutoPtr<StringDictionary> dictionary (sample ());
	std::string xml = saveWith<XmlArchive> (*dictionary, 0);
	// XML is saved and loaded with flags 0, so the pairs come back without the typed-object flag
	// that the JSON tests pass.
	AutoPtr<StringDictionary> loaded (new StringDictionary);
	ASSERT_TRUE (loadWith<XmlArchive> (*loaded, xml, 0)) << xml;
	EXPECT_TRUE (loaded->equals (*dictionary)) << xml;

	// A peer's reader sees the pairs as elements in order.
	TestSupport::TestFolder folder;
	// The same bytes go through Python's expat parser, which shares no code with XmlArchive. An
	// error made alike in writing and reading would pass the round trip above but not this check.
	TestSupport::writeFile (folder / "d.xml", xml);
	TestSupport::writeFile (folder / "read.py",
	                        "import sys, xml.parsers.expat\n"
	                        "p = xml.parsers.expat.ParserCreate()\n"
	                        "def start(name, attrs):\n"
	                        "    if name == 'Association': print(attrs['key'] + '=' + attrs['value'])\n"
	                        "p.StartElementHandler = start\n"
	                        "p.ParseFile(open(sys.argv[1], 'rb'))\n");
	// Starts at a failure value, so a command that never reports a status cannot pass as a
	// success.
	int status = -1;
	std::string pairs = TestSupport::runCommand ("/usr/bin/python3 " + TestSupport::shellQuote (folder / "read.py") +
	                                                 " " + TestSupport::shellQuote (folder / "d.xml"),
	                                             &status);
	EXPECT_EQ (status, 0);
	EXPECT_EQ (pairs, "Zeta=1\nalpha=2\nAlpha=3\n") << xml;
}

TEST (StringDictionary, EqualityNeedsTheSameOrderAndOtherObjectsAreSkipped)
{
	AutoPtr<StringDictionary> a (new StringDictionary);
	AutoPtr<StringDictionary> b (new StringDictionary);
	a->appendEntry ("a", "1");
	a->appendEntry ("b", "2");
	b->appendEntry ("b", "2");
	b->appendEntry ("a", "1");
	// Both hold the pairs a=1 and b=2, but in opposite order, and that alone makes them unequal.
	EXPECT_FALSE (a->equals (*b));

	AutoPtr<Attributes> tree (new Attributes);
	ASSERT_TRUE (a->save (Storage (*tree)));
	AutoPtr<Attributes> notAPair (new Attributes);
	// An Attributes object put into the saved tree is not an Association. Loading still succeeds
	// and yields just the two pairs of a, so a foreign object neither stops the load nor adds an
	// entry.
	tree->queueAttribute ("", Variant (notAPair->asUnknown ()), IAttributeList::kShare);
	AutoPtr<StringDictionary> loaded (new StringDictionary);
	ASSERT_TRUE (loaded->load (Storage (*tree)));
	EXPECT_TRUE (loaded->equals (*a));
	AutoPtr<Attributes> empty (new Attributes);
	// A tree without pairs is a valid empty dictionary: load returns true and the two entries from
	// the previous load are dropped.
	ASSERT_TRUE (loaded->load (Storage (*empty)));
	EXPECT_EQ (loaded->countEntries (), 0);
}

TEST (StringDictionary, CloneIsIndependentAndKeepsItsOwnCaseSetting)
{
	AutoPtr<StringDictionary> first (new StringDictionary);
	first->appendEntry ("Key", "v");
	// Set after the entry was added, yet the lookup of "key" finds "Key", so the setting acts at
	// lookup time and leaves the stored key alone.
	first->setCaseSensitive (false);
	EXPECT_EQ (ascii (first->lookupValue ("key")), "v");
	AutoPtr<StringDictionary> copy (static_cast<StringDictionary*> (first->clone ()));
	// The clone takes the entries but not the case setting: it is case sensitive although its
	// source no longer is. Looking up "key" in it therefore misses "Key" and gives an empty
	// string.
	EXPECT_TRUE (copy->isCaseSensitive ());
	EXPECT_EQ (ascii (copy->lookupValue ("key")), "");
	copy->appendEntry ("other", "w");
	EXPECT_EQ (first->countEntries (), 1);

	void* found = nullptr;
	ASSERT_EQ (copy->queryInterface (IStringDictionary::kIID, &found), kResultOk);
	EXPECT_EQ (static_cast<IStringDictionary*> (found)->countEntries (), copy->countEntries ());
	// A successful queryInterface hands out a reference of its own, which must be given back here
	// in addition to the one the AutoPtr releases.
	static_cast<IStringDictionary*> (found)->release ();
}

TEST (CStringDictionary, ComparesBytesAndRoundTripsAsAssociations)
{
	AutoPtr<CStringDictionary> a (new CStringDictionary);
	AutoPtr<CStringDictionary> b (new CStringDictionary);
	a->appendEntry ("Key", "1");
	b->appendEntry ("key", "1");
	a->setCaseSensitive (false);
	b->setCaseSensitive (false);
	// Case sensitivity is off on both sides, and "Key" still differs from "key". The setting does
	// not reach equals, which compares the keys exactly.
	EXPECT_FALSE (a->equals (*b));
	AutoPtr<Object> copy (a->clone ());
	EXPECT_TRUE (copy->equals (*a));

	std::string json = saveWith<JsonArchive> (*a, JsonArchive::kTypedObjects);
	AutoPtr<CStringDictionary> loaded (new CStringDictionary);
	ASSERT_TRUE (loadWith<JsonArchive> (*loaded, json, JsonArchive::kTypedObjects)) << json;
	EXPECT_TRUE (loaded->equals (*a)) << json;

	AutoPtr<StringDictionary> other (new StringDictionary);
	other->appendEntry ("Key", "1");
	EXPECT_FALSE (a->equals (*other)); // another class: identity
}

TEST (StringDictionary, MalformedDocumentsGiveThePairsTheyHold)
{
	// A pair without value, objects of other classes, plain values and an
	// unknown class among the pairs: only the Associations count.
	const std::string json = R"({"": [
		{"key": "a", "__typeid": "Association"},
		{"text": "x", "__typeid": "String"},
		7,
		{"key": "k", "value": "v", "__typeid": "NoSuchClass"},
		{"key": 12, "value": 1.5, "__typeid": "Association"}
	], "other": {"key": "z", "value": "z", "__typeid": "Association"}})";
	// The list under the first name holds five elements, two of them Associations. The pair under
	// "other" is an Association too, but it lies outside that list and is not loaded.
	AutoPtr<StringDictionary> loaded (new StringDictionary);
	ASSERT_TRUE (loadWith<JsonArchive> (*loaded, json, JsonArchive::kTypedObjects));
	ASSERT_EQ (loaded->countEntries (), 2);
	EXPECT_EQ (ascii (loaded->getKeyAt (0)), "a");
	// A missing value becomes an empty string, and the pair is kept.
	EXPECT_EQ (ascii (loaded->getValueAt (0)), "");
	// Numbers are accepted as key and value and turned into text, 12 into "12" and 1.5 into "1.5".
	EXPECT_EQ (ascii (loaded->getKeyAt (1)), "12");
	EXPECT_EQ (ascii (loaded->getValueAt (1)), "1.5");

	AutoPtr<StringDictionary> untouched (sample ());
	// The text ends inside the list, so parsing fails and load returns false. The three entries
	// stay, unlike after a successful load, which replaces them.
	EXPECT_FALSE (loadWith<JsonArchive> (*untouched, "{\"\": [", JsonArchive::kTypedObjects));
	EXPECT_EQ (untouched->countEntries (), 3);
}
