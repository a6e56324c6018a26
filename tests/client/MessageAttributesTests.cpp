// Device messages in their four encodings: round trips, the bytes other
// programs read back, and what hostile or broken events turn into.

#include "client/MessageAttributes.h"
#include "client/MessageCoder.h"

#include "core/streams/MemoryStreamObject.h"
#include "storage/JsonArchive.h"

#include "simspeaker/SimJson.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using Core::IO::MemoryStreamObject;

namespace {

// The result of getString is ignored, so a failed lookup shows only as a text that differs from
// the expected one. Converting to UTF-8 lets callers compare the text byte for byte with the
// literals here.
std::string textOf (const MessageAttributes& message, const char* key)
{
	String value;
	message.getString (key, value);
	MutableCString text (value, TextEncoding::kUTF8);
	return std::string (text.str ());
}

/** A message with a nested list, numbers and a non-ASCII text. */
void fill (MessageAttributes& message)
{
	message.setUrl (String ("Speaker/line"));
	message.setAttribute ("count", Variant (int32_t (42)));
	message.setAttribute ("gain", Variant (-3.5));
	// The letter outside ASCII and the quotation marks inside the text make each encoding prove
	// both its character conversion and, in the text forms, its escaping.
	message.setCString ("name", "Bühne \"1\"", TextEncoding::kUTF8);
	AutoPtr<Attributes> nested (new Attributes);
	nested->setAttribute ("x", Variant (int32_t (1)));
	// The AutoPtr gives up its reference when fill returns, so the message has to keep the nested
	// list alive itself. Callers serialize it only after that.
	message.setAttribute ("nested", Variant (static_cast<IAttributeList*> (nested.get ()), true),
	                      IAttributeList::kShare);
}

// The event borrows the vector's memory and copies nothing, so the vector must outlive each use of
// the event. The defaults 3 and 4 come back as arguments 0 and 1 of a message made from it.
BlobEvent eventWith (uint32_t type, const std::vector<uint8_t>& bytes, uint32_t a = 3, uint32_t b = 4)
{
	BlobEvent event {};
	event.type = type;
	event.size = sizeof (JsonMessageEvent);
	event.a = a;
	event.b = b;
	event.data = bytes.data ();
	event.length = uint32_t (bytes.size ());
	return event;
}

// Copies the payload, so the result stays valid whatever happens to the event later.
std::vector<uint8_t> bytesOf (const MessageEvent& event)
{
	return std::vector<uint8_t> (event.record.data, event.record.data + event.record.length);
}

/** Runs a Python program over a file of the bytes; its standard output. */
std::string runPython (const char* program, const std::vector<uint8_t>& bytes)
{
	// mkstemp writes the final name over the X characters, so this has to be a writable array and
	// not a pointer to a literal.
	char path[] = "/tmp/zc-message-XXXXXX";
	int fd = mkstemp (path);
	// Failing to make the file gives an empty text, as does a failing popen below, so the caller's
	// comparison fails instead of the run stopping here.
	if (fd < 0)
		return {};
	if (!bytes.empty ())
		(void)!write (fd, bytes.data (), bytes.size ());
	close (fd);
	// The shell gets the program in single quotes, so the program itself must contain none; the
	// callers use double quotes for their Python strings. The path becomes sys.argv[1].
	std::string command = "/usr/bin/python3 -c '" + std::string (program) + "' " + path;
	std::string output;
	if (FILE* pipe = popen (command.c_str (), "r"))
	{
		char buffer[4096];
		size_t got;
		while ((got = fread (buffer, 1, sizeof (buffer), pipe)) > 0)
			output.append (buffer, got);
		// pclose waits for Python to end, so the file is unlinked only after it was read. The exit
		// status is dropped: a script that fails shows as missing output.
		pclose (pipe);
	}
	unlink (path);
	return output;
}

const uint32_t kCodes[] = {JsonMessageEvent::kType, BinaryJsonMessageEvent::kType, CompressedJsonMessageEvent::kType,
                           CompressedBinaryJsonMessageEvent::kType};

} // namespace

// Runs one message through all four type codes. The ids set as source 7 and target 9 travel in the
// record's a and b, outside the encoded payload, and come back as arguments 0 and 1.
TEST (MessageAttributes, EachEncodingRoundTrips)
{
	for (uint32_t code : kCodes)
	{
		SCOPED_TRACE (code);
		MessageAttributes message ("Synchronize");
		fill (message);
		message.setSourceId (7);
		message.setTargetId (9);
		MessageEvent event;
		message.serialize (event, code);
		EXPECT_EQ (event.record.type, code);
		// The size is that of the fixed record, the same for each encoding; the payload's size is
		// in length.
		EXPECT_EQ (event.record.size, 32u);
		EXPECT_EQ (event.record.a, 7u);
		EXPECT_EQ (event.record.b, 9u);

		MessageAttributes back (event.record);
		EXPECT_STREQ (back.getId ().str (), "Synchronize");
		EXPECT_EQ (textOf (back, "url"), "Speaker/line");
		EXPECT_EQ (textOf (back, "name"), "Bühne \"1\"");
		EXPECT_EQ (back.getIntValue ("count"), 42);
		Variant gain;
		back.getAttribute (gain, "gain");
		EXPECT_DOUBLE_EQ (gain.asFloat (), -3.5);
		auto* nested = static_cast<Attributes*> (back.getObjectOfClass ("nested", Attributes::classRecord));
		// Stops here if the nested list was lost or came back as another class, since the next
		// line dereferences it.
		ASSERT_NE (nested, nullptr);
		EXPECT_EQ (nested->getIntValue ("x"), 1);
		EXPECT_EQ (back.getArg (0).asInt (), 7);
		EXPECT_EQ (back.getArg (1).asInt (), 9);
	}
}

// Serializes the same message plain and compressed, then lets Python's zlib inflate the second.
// Equal texts show that compression wraps exactly the plain form, in a standard zlib stream.
TEST (MessageAttributes, CompressedTextIsCompactJsonThatZlibInflates)
{
	MessageAttributes message ("Subscribe");
	fill (message);
	MessageEvent plain, packed;
	message.serialize (plain, JsonMessageEvent::kType);
	message.serialize (packed, CompressedJsonMessageEvent::kType);

	std::string json (reinterpret_cast<const char*> (plain.record.data), plain.record.length);
	EXPECT_EQ (json.find ('\n'), std::string::npos);
	// Position 1 is right behind the opening brace, so the id is written before all other
	// attributes.
	EXPECT_EQ (json.find ("\"id\""), 1u) << json;

	std::string inflated = runPython (
		"import sys,zlib; sys.stdout.buffer.write(zlib.decompress(open(sys.argv[1],\"rb\").read()))", bytesOf (packed));
	EXPECT_EQ (inflated, json);
}

// Python's dict keeps the order in which keys were read, and the separators leave out blanks, so
// the comparison covers key order as well as values. The newline at the end comes from print.
// Python needs its ubjson module for this; without it the output is empty and the comparison
// fails.
TEST (MessageAttributes, BinaryFormsReadByPythonUbjson)
{
	MessageAttributes message ("Subscribe");
	message.setAttribute ("clientEncoding", Variant (int32_t (23117)));
	message.setCString ("clientName", "Zelt");
	MessageEvent event;
	message.serialize (event, BinaryJsonMessageEvent::kType);
	std::string read = runPython ("import sys,json,ubjson; d=ubjson.loadb(open(sys.argv[1],\"rb\").read()); "
	                              "print(json.dumps(d,separators=(\",\",\":\")))",
	                              bytesOf (event));
	EXPECT_EQ (read, "{\"id\":\"Subscribe\",\"clientEncoding\":23117,\"clientName\":\"Zelt\"}\n");
}

TEST (MessageAttributes, CompressedMessagesInARowDecodeEachAlone)
{
	MessageAttributes first ("One"), second ("Two");
	MessageEvent a, b;
	first.serialize (a, CompressedJsonMessageEvent::kType);
	second.serialize (b, CompressedJsonMessageEvent::kType);
	// Read in the reverse order: the second carries no state of the first.
	std::vector<uint8_t> out;
	ASSERT_TRUE (SimSpeaker::expandBlock (b.record.data, b.record.length, out));
	EXPECT_NE (std::string (out.begin (), out.end ()).find ("\"Two\""), std::string::npos);
	ASSERT_TRUE (SimSpeaker::expandBlock (a.record.data, a.record.length, out));
	EXPECT_NE (std::string (out.begin (), out.end ()).find ("\"One\""), std::string::npos);
	EXPECT_STREQ (MessageAttributes (b.record).getId ().str (), "Two");
	EXPECT_STREQ (MessageAttributes (a.record).getId ().str (), "One");

	// Nothing of the message before shows in the next: neither a longer one,
	// nor one larger than the block a thread keeps, nor one cut at the cap.
	MessageAttributes longer ("Long"), larger ("Larger");
	longer.setCString ("pad", std::string (3000, 'x').c_str ());
	larger.setCString ("pad", std::string (3u * 1024 * 1024, 'y').c_str ());
	MessageEvent c, d;
	longer.serialize (c, CompressedJsonMessageEvent::kType);
	larger.serialize (d, CompressedJsonMessageEvent::kType);
	// Puts 9 MiB of blanks, 9437184 bytes, between the head and the tail, three times the padding
	// of the larger message above.
	std::vector<uint8_t> bomb =
		SimSpeaker::compressFilled ("{\"id\":\"Bomb\",\"pad\":\"", ' ', 9u * 1024 * 1024, "\"}");
	// The remaining fields stay zero. The event points into bomb, which therefore has to live
	// until the loop below is done.
	BlobEvent bombEvent {};
	bombEvent.type = CompressedJsonMessageEvent::kType;
	bombEvent.data = bomb.data ();
	bombEvent.length = uint32_t (bomb.size ());
	const BlobEvent* befores[] = {&c.record, &d.record, &bombEvent};
	for (const BlobEvent* before : befores)
	{
		// Decoding the earlier message right before the next, on the same thread, gives leftovers
		// a chance to show. The next one holds nothing but its id, so a count other than 1 means
		// something was carried over.
		MessageAttributes previous (*before);
		MessageAttributes next (b.record);
		EXPECT_EQ (next.countAttributes (), 1);
		EXPECT_STREQ (next.getId ().str (), "Two");
	}
	// The message of 3 MiB is still read in full; being larger than the kept block does not make
	// it fail.
	EXPECT_STREQ (MessageAttributes (d.record).getId ().str (), "Larger");

	// A message cut short after a whole one that it begins like stays broken.
	std::string whole = "{\"id\":\"Two\",\"pad\":\"" + std::string (3000, 'x') + "\"}";
	std::vector<uint8_t> wholeBytes =
		SimSpeaker::compressBlock (reinterpret_cast<const uint8_t*> (whole.data ()), uint32_t (whole.size ()));
	// The text has 3021 bytes: 19 before the padding, 3000 of padding and 2 after it. Half of that
	// is 1510, which ends inside the padding with the id already complete. The half is compressed
	// as a whole stream of its own, so it inflates without error and only the JSON is broken.
	std::vector<uint8_t> cutBytes =
		SimSpeaker::compressBlock (reinterpret_cast<const uint8_t*> (whole.data ()), uint32_t (whole.size () / 2));
	// The whole message has to be decoded first. If its text were left behind the shorter one, the
	// cut message would read on into it and look complete.
	EXPECT_STREQ (MessageAttributes (eventWith (CompressedJsonMessageEvent::kType, wholeBytes)).getId ().str (), "Two");
	MessageAttributes cut (eventWith (CompressedJsonMessageEvent::kType, cutBytes));
	EXPECT_TRUE (cut.isEmpty ());
}

// Each case must give a message with no id and no attributes, while the arguments, which come from
// the record and not from the payload, are still there.
TEST (MessageAttributes, BrokenOrForeignEventsGiveMessagesWithoutId)
{
	// Ten thousand opening brackets and no closing one: a reader that recursed without a limit
	// could run out of stack.
	std::string deep (10000, '[');
	std::string bomb = "{\"id\":\"Synchronize\",\"pad\":\"";
	struct Case
	{
		const char* what;
		uint32_t type;
		std::vector<uint8_t> bytes;
	} cases[] = {
		{"zm garbage", CompressedJsonMessageEvent::kType, {1, 2, 3, 4, 5, 6, 7, 8}},
		{"zb garbage", CompressedBinaryJsonMessageEvent::kType, {0x78, 0x9c, 0xff, 0xff}},
		{"unparsable json", JsonMessageEvent::kType, {'{', '"', 'i', 'd', '"', ':', ','}},
		{"nesting", JsonMessageEvent::kType, std::vector<uint8_t> (deep.begin (), deep.end ())},
		{"bomb", CompressedJsonMessageEvent::kType, SimSpeaker::compressFilled (bomb, ' ', 16u * 1024 * 1024, "\"}")},
		{"binary object", zqTypeCode ('B', 'O'), {'{', '}'}},
		{"empty", JsonMessageEvent::kType, {}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (c.what);
		MessageAttributes message (eventWith (c.type, c.bytes, 11, 12));
		EXPECT_TRUE (message.getId ().isEmpty ());
		EXPECT_TRUE (message.isEmpty ());
		EXPECT_EQ (message.getArgCount (), 2);
		EXPECT_EQ (message.getArg (0).asInt (), 11);
		EXPECT_EQ (message.getArg (1).asInt (), 12);
		// An index past the end gives the last argument: index 5 of two arguments reads as 12, the
		// same as index 1.
		EXPECT_EQ (message.getArg (5).asInt (), 12);
	}
}

// Uses the two uncompressed encodings, where a cut payload can be read up to the cut. The
// attributes already read by then must be dropped, not kept as half a message.
TEST (MessageAttributes, AMessageCutShortKeepsNothingOfWhatWasReadBeforeTheCut)
{
	for (uint32_t code : {JsonMessageEvent::kType, BinaryJsonMessageEvent::kType})
	{
		MessageAttributes whole ("Synchronize");
		fill (whole);
		MessageEvent event;
		whole.serialize (event, code);
		std::vector<uint8_t> bytes = bytesOf (event);
		// With more than 40 bytes, half is at least 20. In the text form those 20 bytes already
		// hold the complete id and the comma behind it, so there is something to drop.
		ASSERT_GT (bytes.size (), 40u);
		// The second cut takes away a single byte, so nearly everything has been read before the
		// end turns out to be missing.
		for (size_t cut : {bytes.size () / 2, bytes.size () - 1})
		{
			SCOPED_TRACE (std::to_string (code) + " cut at " + std::to_string (cut));
			std::vector<uint8_t> part (bytes.begin (), bytes.begin () + long (cut));
			MessageAttributes message (eventWith (code, part));
			EXPECT_TRUE (message.getId ().isEmpty ());
			EXPECT_FALSE (message.contains ("url"));
			EXPECT_EQ (message.getArgCount (), 2);
		}
	}
}

namespace {

/** The attributes as compact JSON text. */
std::string compactText (Attributes& attributes)
{
	// The inner block destroys the archive before the stream's bytes are read, so the archive is
	// finished with the stream by then.
	AutoPtr<MemoryStreamObject> stream (new MemoryStreamObject);
	{
		JsonArchive archive (stream);
		archive.setFlags (JsonArchive::kCompact);
		archive.writeAttributes (CString (), attributes);
	}
	Core::IO::MemoryStream& bytes = stream->getStream ();
	return std::string (static_cast<const char*> (bytes.getBuffer ().getAddress ()), size_t (bytes.getSize ()));
}

} // namespace

TEST (MessageAttributes, KeysOfEveryKindReadAsThePlainArchiveReadsThem)
{
	// The keys cover a letter outside ASCII, lengths of 80 and 63, the empty key, an escaped NUL
	// inside a key and a three-byte character, at the top level and in a nested object.
	std::string text = "{\"id\":\"Keys\",\"B\xc3\xbchne\":1,\"" + std::string (80, 'k') + "\":2.5,\"\":\"empty\",\"" +
	                   std::string (63, 'm') +
	                   "\":4,\"nested\":{\"x\\u0000y\":3,\"list\":[1,{\"a\":2}],\"\xe2\x82\xac\":\"euro\"}}";
	std::vector<uint8_t> bytes (text.begin (), text.end ());
	MessageAttributes message (eventWith (JsonMessageEvent::kType, bytes));

	AutoPtr<MemoryStreamObject> stream (new MemoryStreamObject);
	stream->write (bytes.data (), int32_t (bytes.size ()));
	// Writing leaves the position at the end, so the stream must go back to its start before the
	// archive reads from it.
	stream->seek (0, IStream::kSeekSet);
	AutoPtr<Attributes> reference (new Attributes);
	JsonArchive archive (stream);
	archive.setFlags (JsonArchive::kTypedObjects);
	ASSERT_TRUE (archive.readAttributes (CString (), *reference));

	// The six are id, Bühne, the key of 80 letters, the empty key, the key of 63 letters and
	// nested; what nested holds is not counted.
	EXPECT_EQ (message.countAttributes (), 6);
	// Both sides are written by the same function, so a difference can only come from how the two
	// were read.
	EXPECT_EQ (compactText (message), compactText (*reference));
}

TEST (MessageAttributes, IdReadsAsTextAndMessageViewForwards)
{
	std::string text = "{\"id\":7,\"url\":\"a/b\"}";
	std::vector<uint8_t> bytes (text.begin (), text.end ());
	AutoPtr<MessageAttributes> message (new MessageAttributes (eventWith (JsonMessageEvent::kType, bytes)));
	// The id is a number in the JSON, yet it is handed out as text.
	EXPECT_STREQ (message->getId ().str (), "7");

	IMessage* view = nullptr;
	ASSERT_EQ (message->queryInterface (IMessage::kIID, reinterpret_cast<void**> (&view)), kResultOk);
	EXPECT_STREQ (view->getID ().str (), "7");
	EXPECT_EQ (MessageAttributes::fromMessage (view), message.get ());
	// Returns the reference that queryInterface handed out; the AutoPtr still holds the message.
	view->release ();

	AutoPtr<Attributes> other (new Attributes);
	// A plain attribute list is not a message, so the way back from the interface gives null.
	EXPECT_EQ (MessageAttributes::fromMessage (static_cast<IAttributeList*> (other.get ())), nullptr);

	AutoPtr<MessageAttributes> copy (static_cast<MessageAttributes*> (message->clone ()));
	EXPECT_STREQ (copy->getId ().str (), "7");
	// The 4 is the default target of eventWith, so the copy takes over the arguments as well as
	// the attributes.
	EXPECT_EQ (copy->getArg (1).asInt (), 4);
	EXPECT_EQ (textOf (*copy, "url"), "a/b");
}

TEST (MessageAttributes, FileEntriesWriteOnlyWhatTheyHold)
{
	MessageAttributes plain;
	plain.addFile (String ("a.txt"), String (), 0, false);
	AutoPtr<MemoryStreamObject> stream (new MemoryStreamObject);
	plain.writeJson (*stream);
	std::string json (static_cast<const char*> (stream->getMemoryAddress ()), stream->getBytesWritten ());
	// The empty type, the size 0 and the false folder flag are left out. Unlike serialize,
	// writeJson puts a blank after each colon.
	EXPECT_EQ (json, "{\"files\": [{\"name\": \"a.txt\"}]}");

	MessageAttributes full;
	// A size of 5000000000 does not fit in 32 bits, so it shows that the size is kept in full.
	full.addFile (String ("dir"), String ("Folder"), 5000000000, true);
	MessageAttributes::FileEntry entry;
	ASSERT_TRUE (full.getFile (entry));
	EXPECT_EQ (entry.size, 5000000000);
	EXPECT_TRUE (entry.isFolder);
	MessageAttributes none;
	EXPECT_FALSE (none.getFile (entry));

	MessageAttributes read;
	AutoPtr<MemoryStreamObject> input (new MemoryStreamObject);
	input->write (json.data (), int32_t (json.size ()));
	input->seek (0, 0);
	EXPECT_TRUE (read.readJson (*input));
	// The entry was last filled from the full message, so size 0 and a false flag show that
	// getFile sets fields the JSON does not name.
	ASSERT_TRUE (read.getFile (entry));
	EXPECT_EQ (std::string (MutableCString (entry.name).str ()), "a.txt");
	EXPECT_EQ (entry.size, 0);
	EXPECT_FALSE (entry.isFolder);
}

TEST (MessageAttributes, EachThreadHasItsOwnCoder)
{
	MessageCoder* mine = &MessageCoder::forThisThread ();
	EXPECT_EQ (&MessageCoder::forThisThread (), mine);
	MessageCoder* theirs = nullptr;
	std::string id;
	std::thread worker ([&] {
		theirs = &MessageCoder::forThisThread ();
		MessageAttributes message ("FromWorker");
		MessageEvent event;
		message.serialize (event, CompressedBinaryJsonMessageEvent::kType);
		id = MessageAttributes (event.record).getId ().str ();
	});
	// The join makes the worker's writes to theirs and id visible here. The coder's address is
	// only compared, not followed, because its thread has ended.
	worker.join ();
	EXPECT_NE (theirs, mine);
	EXPECT_EQ (id, "FromWorker");
}
