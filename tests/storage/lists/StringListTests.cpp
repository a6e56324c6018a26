/*
 * Exercises StringList from reading and sorted insertion to copying and archiving, and also checks
 * the formatting of log lines. The list tests build their input with listOf and compare mainly
 * through joined, which puts the entries into one text separated by |, so content and order are
 * checked together. Leading empty entries do not show in that text, because join adds no separator
 * while its result is empty; equals compares entry by entry.
 */
#include "storage/StringList.h"

#include "core/object/TextListBuilder.h"
#include "core/streams/MemoryStreamObject.h"
#include "storage/Attributes.h"
#include "storage/JsonArchive.h"
#include "storage/Storage.h"
#include "storage/XmlArchive.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string ascii (const String& text)
{
	char buffer[1024];
	// Terminated beforehand, so the buffer is a valid empty text even if the conversion writes
	// nothing.
	buffer[0] = 0;
	text.toASCII (buffer, sizeof (buffer));
	return buffer;
}

AutoPtr<StringList> listOf (std::initializer_list<const char*> texts)
{
	AutoPtr<StringList> list (new StringList);
	for (const char* text : texts)
		list->append (text);
	return list;
}

std::string joined (const StringList& list)
{
	return ascii (list.join ("|"));
}

} // namespace

TEST (StringList, ReadingOutsideTheListGivesNothing)
{
	AutoPtr<StringList> list (listOf ({"a", "b"}));
	EXPECT_EQ (ascii (list->at (-1)), "");
	EXPECT_EQ (ascii (list->at (2)), "");
	// Index 2 is just past the end of a list of two; setAt refuses it and does not append.
	EXPECT_FALSE (list->setAt (2, "x"));
	EXPECT_FALSE (list->setAt (-1, "x"));
	EXPECT_TRUE (list->setAt (1, "c"));
	EXPECT_EQ (joined (*list), "a|c");
}

TEST (StringList, JoinSkipsTheSeparatorWhileTheTextIsEmpty)
{
	// After the empty first entry the text is still empty, so no separator comes before a: the
	// result is a,b and not ,a,b.
	EXPECT_EQ (ascii (listOf ({"", "a", "b"})->join (",")), "a,b");
	EXPECT_EQ (ascii (listOf ({})->join (",")), "");
}

TEST (StringList, AddingComparesCaseSensitively)
{
	AutoPtr<StringList> list (listOf ({"Apple"}));
	// apple differs from Apple in case and is added, while the second Apple is a duplicate and is
	// dropped.
	list->addUnique ("apple");
	list->addUnique ("Apple");
	EXPECT_EQ (joined (*list), "Apple|apple");
	EXPECT_TRUE (list->contains ("APPLE", false));
	EXPECT_FALSE (list->contains ("APPLE", true));
	list->prepend ("first");
	EXPECT_EQ (joined (*list), "first|Apple|apple");

	AutoPtr<StringList> sorted (new StringList);
	// addSorted keeps duplicates, giving a|b|b|c. Then addUniqueSorted drops the second a and puts
	// ab between a and b.
	for (const char* text : {"b", "a", "c", "b"})
		sorted->addSorted (text);
	sorted->addUniqueSorted ("a");
	sorted->addUniqueSorted ("ab");
	EXPECT_EQ (joined (*sorted), "a|ab|b|b|c");
}

TEST (StringList, SearchesAndComparisons)
{
	AutoPtr<StringList> list (listOf ({"net", "disk"}));
	// Asks whether some entry occurs inside the given text, not the reverse: net is found in
	// NETWORK when case is ignored.
	EXPECT_TRUE (list->isAnyContainedIn ("the NETWORK", false));
	EXPECT_FALSE (list->isAnyContainedIn ("the NETWORK", true));
	AutoPtr<StringList> other (listOf ({"x", "DISK"}));
	EXPECT_TRUE (list->intersects (*other, false));
	EXPECT_FALSE (list->intersects (*other, true));
	EXPECT_TRUE (list->equals (*listOf ({"net", "disk"})));
	// Equality depends on the order and on the number of entries, as the next two lines show.
	EXPECT_FALSE (list->equals (*listOf ({"disk", "net"})));
	EXPECT_FALSE (list->equals (*listOf ({"net"})));
}

TEST (StringList, RemovingAndMovingToTheFront)
{
	AutoPtr<StringList> list (listOf ({"a", "b", "c", "b"}));
	// An entry already in front counts as success and leaves the list unchanged.
	EXPECT_TRUE (list->moveToFront ("a"));
	EXPECT_EQ (joined (*list), "a|b|c|b");
	EXPECT_TRUE (list->moveToFront ("c"));
	// The entries passed over keep their order and move back by one: a|b|c|b becomes c|a|b|b.
	EXPECT_EQ (joined (*list), "c|a|b|b");
	EXPECT_FALSE (list->moveToFront ("z"));
	// Takes out one match per call, so one of the two b entries stays.
	EXPECT_TRUE (list->remove ("b"));
	EXPECT_EQ (joined (*list), "c|a|b");
	EXPECT_FALSE (list->remove ("B"));
	EXPECT_TRUE (list->removeFirst ());
	EXPECT_TRUE (list->removeLast ());
	EXPECT_EQ (joined (*list), "a");
	list->removeAll ();
	EXPECT_FALSE (list->removeFirst ());
	EXPECT_FALSE (list->removeLast ());
}

TEST (StringList, CopiesAreIndependent)
{
	AutoPtr<StringList> list (listOf ({"a", "b"}));
	AutoPtr<StringList> copy (static_cast<StringList*> (list->clone ()));
	copy->append ("c");
	EXPECT_EQ (joined (*list), "a|b");
	list->assign (*copy);
	EXPECT_EQ (joined (*list), "a|b|c");
	// Source and target are the same list, so the number of entries to copy has to be fixed before
	// the first append; a loop up to the growing count would not end.
	list->appendAll (*list);
	EXPECT_EQ (joined (*list), "a|b|c|a|b|c");
	const String texts[] = {"x", "y"};
	StringList fromArray (texts, 2);
	EXPECT_EQ (joined (fromArray), "x|y");
}

TEST (StringList, LoadingAppendsBoxedStringsOnly)
{
	AutoPtr<StringList> saved (listOf ({"one", "two"}));
	AutoPtr<Attributes> tree (new Attributes);
	ASSERT_TRUE (saved->save (Storage (*tree)));
	// A boxed integer stands among the saved strings. load has to pass over it and still return
	// true.
	AutoPtr<Boxed::Variant> stranger (new Boxed::Variant (Variant (int64_t (3))));
	tree->queueAttribute ("", Variant (stranger->asUnknown ()), IAttributeList::kShare);

	AutoPtr<StringList> target (listOf ({"zero"}));
	ASSERT_TRUE (target->load (Storage (*tree)));
	// zero is still in front because load adds to the existing entries and does not clear them.
	EXPECT_EQ (joined (*target), "zero|one|two");
	EXPECT_EQ (joined (*saved), "one|two");
}

TEST (StringList, ArchivesRoundTrip)
{
	// The empty entry in the middle and the space inside the last one must both survive the text
	// formats.
	AutoPtr<StringList> list (listOf ({"b", "", "A b"}));
	for (int format = 0; format < 2; format++)
	{
		AutoPtr<Core::IO::MemoryStreamObject> stream (new Core::IO::MemoryStreamObject);
		std::unique_ptr<Archive> writer;
		if (format == 0)
			writer.reset (new XmlArchive (stream));
		else
			writer.reset (new JsonArchive (stream));
		writer->setFlags (format == 1 ? uint32_t (JsonArchive::kTypedObjects) : 0u);
		ASSERT_TRUE (writer->saveObject ("List", *list));
		// Writing leaves the position at the end, so the reader would find no data without going
		// back to the start.
		stream->seek (0, 0);
		std::unique_ptr<Archive> reader;
		if (format == 0)
			reader.reset (new XmlArchive (stream));
		else
			reader.reset (new JsonArchive (stream));
		// The reader must use the writer's flags: the JSON run writes with kTypedObjects and has
		// to be read in the same form.
		reader->setFlags (writer->getFlags ());
		AutoPtr<StringList> loaded (new StringList);
		ASSERT_TRUE (reader->loadObject ("List", *loaded));
		EXPECT_TRUE (loaded->equals (*list)) << format << ": " << joined (*loaded);
	}
}

TEST (StringList, AddToStopsWhenTheBuilderIsFull)
{
	AutoPtr<StringList> list (new StringList);
	for (int i = 0; i < 25; i++)
		list->append (String ().appendIntValue (i));
	String text;
	TextListBuilder builder (text);
	list->addTo (builder);
	EXPECT_TRUE (builder.isFull ());
	std::string shown = ascii (text);
	EXPECT_EQ (shown.substr (0, 6), "0\n1\n2\n");
	// The builder takes 20 of the 25 entries, 0 to 19, so the text ends with 19 on its last line.
	EXPECT_EQ (shown.substr (shown.size () - 3), "\n19");
}

TEST (LogLine, TagsSourcesAndTimeStamps)
{
	ErrorEvent event;
	event.message = "msg";
	// 1900/1/1 with zero time is the default stamp, which is not printed even when the options ask
	// for the time.
	event.year = 1900;
	event.month = 1;
	event.day = 1;
	event.millisecond = 500; // not compared: still the default time stamp
	struct
	{
		uint32_t type;
		uint32_t options;
		const char* line;
	} cases[] = {
		{2, 2, "[Error]: msg"}, {2, 3, "[Error]: msg"}, {0, 2, "[Info]: msg"}, {3, 2, "[Exception]: msg"},
		{7, 2, ": msg"},        {2, 0, "msg"},          {2, 1, "msg"},
	};
	for (auto& c : cases)
	{
		event.type = c.type;
		EXPECT_EQ (ascii (formatLogLine (event, c.options)), c.line) << c.type << " " << c.options;
	}
	EXPECT_FALSE (hasSource (event));

	event.type = 1;
	event.year = 2020;
	event.month = 5;
	event.day = 19;
	event.hour = 8;
	event.minute = 7;
	event.second = 6;
	event.millisecond = 5;
	event.moreText = "net";
	EXPECT_TRUE (hasSource (event));
	EXPECT_EQ (ascii (formatLogLine (event, 3)), "2020/05/19 08:07:06.005 [Warning] (net): msg");
	// With bit 1 alone the source in brackets disappears together with the tag, though the event
	// still has one.
	EXPECT_EQ (ascii (formatLogLine (event, 1)), "2020/05/19 08:07:06.005 msg");
}
