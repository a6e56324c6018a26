/*
 * Checks the path an object takes through an attribute tree into a stream and back, and the JSON
 * and binary conversion of whole documents. Saving and loading run through an archive bound to one
 * stream, so a test that does both on the same stream rewinds it in between. Storage is the view
 * of a list, with or without an archive, that answers questions about the archive. The transcoder
 * gathers written bytes and delivers the converted document to its target when flushed or
 * released.
 */
#include "StorageTestSupport.h"
#include "TestClasses.h"

#include "storage/JsonTranscodeStream.h"
#include "storage/Storage.h"

#include <gtest/gtest.h>

using namespace StorageTest;

TEST (Archive, AFailingSaveWritesNothing)
{
	AutoPtr<MemoryStreamObject> stream (new MemoryStreamObject);
	JsonArchive archive (stream);
	AutoPtr<StorageTestFailing> failing (new StorageTestFailing);
	EXPECT_FALSE (archive.saveObject ("Root", *failing));
	// The answer alone is not enough: a failed save must not leave half a document in the stream
	// either.
	EXPECT_EQ (stream->getBytesWritten (), 0u);
}

TEST (Archive, LoadingGarbageAnswersFalseAndLeavesTheObject)
{
	AutoPtr<StorageTestPoint> point (new StorageTestPoint);
	point->x = 7;
	// The counter is static and outlives a single test, so it starts from zero here.
	StorageTestPoint::loads = 0;
	// Nothing, plain text, a cut-off JSON object and a cut-off binary one must all fail before the
	// object's own load runs, which keeps loads at 0 and x at 7.
	for (const char* garbage : {"", "not json", "{\"x\": 1", "\x7B\x69"})
	{
		AutoPtr<MemoryStreamObject> stream (streamOf (garbage));
		JsonArchive archive (stream);
		EXPECT_FALSE (archive.loadObject ("Root", *point)) << garbage;
	}
	EXPECT_EQ (StorageTestPoint::loads, 0);
	EXPECT_EQ (point->x, 7);
}

TEST (Archive, SavesAndLoadsAnObjectAsOneTree)
{
	AutoPtr<StorageTestPoint> point (new StorageTestPoint);
	point->x = 1;
	point->y = 2;
	AutoPtr<MemoryStreamObject> stream (new MemoryStreamObject);
	{
		JsonArchive archive (stream);
		archive.setFlags (JsonArchive::kCompact);
		ASSERT_TRUE (archive.saveObject ("Point", *point));
	}
	EXPECT_EQ (contents (*stream), R"({"x": 1,"y": 2})");
	// Saving left the position behind the last byte, so the second archive would find nothing to
	// read without this.
	stream->seek (0, 0);
	AutoPtr<StorageTestPoint> loaded (new StorageTestPoint);
	JsonArchive archive (stream);
	ASSERT_TRUE (archive.loadObject ("Point", *loaded));
	EXPECT_EQ (loaded->y, 2);
}

TEST (Archive, SavingAListWritesItsOwnTree)
{
	AutoPtr<Attributes> list (new Attributes);
	list->setAttribute ("k", text ("v"));
	AutoPtr<MemoryStreamObject> stream (new MemoryStreamObject);
	JsonArchive archive (stream);
	archive.setFlags (JsonArchive::kCompact);
	ASSERT_TRUE (archive.saveObject ("Attributes", *list));
	EXPECT_EQ (contents (*stream), R"({"k": "v"})");
}

TEST (Storage, AnswersTheArchivesTypeAndContext)
{
	AutoPtr<Attributes> list (new Attributes);
	EXPECT_STREQ (Storage (*list).getArchiveType ().str (), "");
	EXPECT_FALSE (Storage (*list).needsNestedLists ());
	EXPECT_EQ (Storage (*list).getContextObject ("x"), nullptr);

	AutoPtr<StorageTestPoint> point (new StorageTestPoint);
	AutoPtr<Attributes> context (new Attributes);
	context->setAttribute ("point", Variant (point->asUnknown ()), IAttributeList::kShare);
	JsonArchive plain (nullptr, context);
	EXPECT_STREQ (Storage (*list, &plain).getArchiveType ().str (), "");
	EXPECT_EQ (Storage (*list, &plain).getContextObject ("point"), point.get ());
	EXPECT_EQ (Storage (*list, &plain).getContextObject ("other"), nullptr);
	EXPECT_TRUE (Storage (*list, &plain).needsNestedLists ());
	// One reference is the local pointer's and one is held by the living archive; the temporary
	// Storage objects leave none behind.
	EXPECT_EQ (context->getRefCount (), 2);

	JsonArchive copy (nullptr, nullptr, "copy");
	EXPECT_STREQ (Storage (*list, &copy).getArchiveType ().str (), "copy");
	EXPECT_TRUE (Storage (*list, &copy).getArchiveType () == Storage::kSaveModeCopy);
}

TEST (Attributes, SetObjectStoresACloneOrANestedList)
{
	AutoPtr<Attributes> list (new Attributes);
	AutoPtr<StorageTestPoint> point (new StorageTestPoint);
	point->x = 4;
	ASSERT_TRUE (list->setObject ("clone", *point, true));
	EXPECT_TRUE (list->getObjectOfClass ("clone", StorageTestPoint::classRecord));
	// With false the object is saved into a nested list instead of being cloned, so the stored
	// class is Attributes. Reading into a target works from both forms.
	ASSERT_TRUE (list->setObject ("saved", *point, false));
	EXPECT_TRUE (list->getObjectOfClass ("saved", Attributes::classRecord));
	AutoPtr<StorageTestFailing> failing (new StorageTestFailing);
	EXPECT_FALSE (list->setObject ("failing", *failing, false));
	EXPECT_FALSE (list->contains ("failing"));

	for (const char* key : {"clone", "saved"})
	{
		AutoPtr<StorageTestPoint> target (new StorageTestPoint);
		EXPECT_TRUE (list->getObjectFrom (key, *target, nullptr)) << key;
		EXPECT_EQ (target->x, 4) << key;
	}
	AutoPtr<StorageTestPoint> target (new StorageTestPoint);
	EXPECT_FALSE (list->getObjectFrom ("missing", *target, nullptr));
}

TEST (JsonTranscodeStream, ConvertsWhenFlushedAndOnlyOnce)
{
	AutoPtr<MemoryStreamObject> target (new MemoryStreamObject);
	AutoPtr<IFlushableStream> transcoder (JsonTranscodeStream::create (true));
	const char* document = R"({"a": 1,"s": "hi"})";
	transcoder->write (document, int32_t (strlen (document)));
	transcoder->setTargetStream (target);
	transcoder->flush ();
	std::string first = contents (*target);
	// The literal is split because a hex escape takes every hex digit that follows: "\x01a" would
	// be one character. In the result, i and 1 give the length of key a, and the next i and 1 are
	// its value.
	EXPECT_EQ (first, std::string ("{i\x01"
	                               "ai\x01i\x01sSi\x02hi}"));
	transcoder->flush ();
	EXPECT_EQ (contents (*target), first) << "a second flush has no target any more";
}

TEST (JsonTranscodeStream, DeliversWhenReleasedWithoutFlush)
{
	AutoPtr<MemoryStreamObject> target (new MemoryStreamObject);
	{
		AutoPtr<IFlushableStream> transcoder (JsonTranscodeStream::create (false));
		std::string binary ("{i\x01"
		                    "ai\x01}",
		                    7);
		transcoder->write (binary.data (), int32_t (binary.size ()));
		// The target may be set after the bytes were written. It is declared outside the block
		// because delivery happens when the transcoder is released at the closing brace.
		transcoder->setTargetStream (target);
	}
	EXPECT_EQ (contents (*target), "{\n\t\"a\": 1\n}");
}

TEST (JsonTranscodeStream, ConvertAnswersNullForWhatDoesNotRead)
{
	AutoPtr<MemoryStreamObject> garbage (streamOf ("{\"a\": "));
	EXPECT_EQ (JsonTranscodeStream::convert (*garbage, true), nullptr);
	AutoPtr<MemoryStreamObject> good (streamOf ("[1]"));
	AutoPtr<IStream> converted (JsonTranscodeStream::convert (*good, true));
	ASSERT_TRUE (converted);
	EXPECT_EQ (converted->tell (), 0);
	char bytes[16];
	// The top-level array comes back under the empty key, which the writer writes as length 0.
	ASSERT_EQ (converted->read (bytes, 16), 8);
	// The explicit length 8 is needed because the zero byte would otherwise end the string after
	// "{i". The buffer of 16 is larger, so a read of 8 also shows that nothing follows.
	EXPECT_EQ (std::string (bytes, 8), std::string ("{i\x00[i\x01]}", 8));
}
