/*
 * Tests the exported JSON and UBJSON functions through the reference-counted interfaces a program
 * uses. Readers take a memory stream and send events to ProgramHandler, whose listing is compared
 * with the expected text; writers are handlers themselves, fed by feed() or directly by a reader,
 * and leave their bytes in a stream. Reference counts are checked along the way, because the JSON
 * writer produces its text only on its last release. Written documents are also read back by the
 * matching reader.
 */
#include "text/json/JsonExports.h"
#include "core/values/CString.h"
#include "core/values/String.h"
#include "core/values/Variant.h"

#include "EventListing.h"
#include "MemoryTestStream.h"

#include <gtest/gtest.h>

#include <random>

namespace {

std::string utf8 (const String& text)
{
	return MutableCString (text, TextEncoding::kUTF8).str ();
}

/** The program's side: records the events as a listing (see EventListing.h). */
class ProgramHandler: public RefCounted,
					  public IAttributeHandler
{
public:
	std::string listing;

	tresult queryInterface (UIDRef iid, void** object) override
	{
		QUERY_INTERFACE (IAttributeHandler)
		return RefCounted::queryInterface (iid, object);
	}
	DELEGATE_REFCOUNT (RefCounted)

	bool startObject (const String& name) override { return add ("{", name); }
	bool endObject (const String& name) override { return add ("}", name); }
	bool startArray (const String& name) override { return add ("[", name); }
	bool endArray (const String& name) override { return add ("]", name); }
	// Decodes the 8-bit name as UTF-8 and passes it on, so both overloads record a name in the
	// same form.
	bool setValue (const char* name, const Variant& value) override
	{
		return setValue (String (TextEncoding::kUTF8, name), value);
	}
	bool setValue (const String& name, const Variant& value) override
	{
		// There is no case for booleans, as the readers deliver them as the integers 1 and 0.
		// Whatever is neither integer, real nor string is listed as null.
		switch (value.getType ())
		{
		case Variant::kInt:
			return add ("i", name, std::to_string (value.getInt ()));
		case Variant::kFloat:
			return add ("f", name, EventListing::floatBits (value.getFloat ()));
		case Variant::kString:
			return add ("s", name, EventListing::hex (utf8 (String (value.getStringObject ())).c_str ()));
		default:
			return add ("n", name);
		}
	}

private:
	bool add (const char* kind, const String& name, const std::string& value = {})
	{
		listing += std::string (kind) + " " + EventListing::hex (utf8 (name).c_str ());
		if (!value.empty ())
			listing += " " + value;
		listing += "\n";
		return false; // the readers do not listen to the answer
	}
};

// Runs one of the readers over the bytes and replaces the listing with the events it sent,
// including those sent before a failure.
tresult parse (tresult (*function) (IStream*, IAttributeHandler*), const std::string& bytes, std::string& listing)
{
	AutoPtr<MemoryTestStream> stream (new MemoryTestStream (bytes));
	AutoPtr<ProgramHandler> handler (new ProgramHandler);
	tresult result = function (stream, handler);
	// The reader has to give back each reference it took, which leaves only the one held by
	// AutoPtr.
	EXPECT_EQ (stream->getRefCount (), 1);
	listing = handler->listing;
	return result;
}

/** Feeds a small document through a writer handler. */
void feed (IAttributeHandler* handler)
{
	handler->startObject (String ());
	handler->setValue (String ("int"), Variant (int64_t (-7)));
	handler->setValue ("real", Variant (2.5));
	String text (TextEncoding::kUTF8, "t\xc3\xa9xt \"q\"");
	handler->setValue (String ("text"), Variant (text.getObject (), false));
	handler->startArray (String ("list"));
	handler->setValue (String (), Variant ());
	// An object that is not a string, here the handler itself; the writers put null for it. A
	// reference kept to it would show when the tests expect the last release to answer 0.
	handler->setValue (String (), Variant (static_cast<IUnknown*> (handler)));
	handler->endArray (String ("list"));
	handler->endObject (String ());
}

} // namespace

TEST (JsonParse, DeliversStringsVariantsAndBooleansAsIntegers)
{
	std::string listing;
	EXPECT_EQ (
		parse (JsonParse, R"({"n\u00e4me": "v\u00e4lue", "b": [true, false], "z": null, "r": 0.25, "i": 3})", listing),
		kResultOk);
	EXPECT_EQ (listing, "{ -\n"
	                    "s 6ec3a46d65 76c3a46c7565\n"
	                    "[ 62\ni - 1\ni - 0\n] 62\n"
	                    "n 7a\n"
	                    "f 72 3fd0000000000000\n"
	                    "i 69 3\n"
	                    "} -\n");
}

TEST (JsonParse, AnswersFailureForUnreadableDocuments)
{
	std::string listing;
	EXPECT_EQ (parse (JsonParse, "[1,]", listing), kResultFailed);
	// Events are sent while reading, so the opening and the first element have already arrived
	// when the missing value is found; no closing event follows.
	EXPECT_EQ (listing, "[ -\ni - 1\n");
	EXPECT_EQ (parse (JsonParse, "", listing), kResultFailed);
	EXPECT_EQ (JsonParse (nullptr, nullptr), kResultFailed);
}

TEST (UBJsonParse, DeliversTheSameEvents)
{
	std::string listing;
	// A key is a length type, a length and the name, without a string marker: 'i', 1, 'b' names
	// "b". The value 'C', 'x' is a single character and arrives as the text "x". The array has no
	// ending zero, hence the explicit size.
	const char document[] = {'{', 'i', 1, 'b', 'T', 'i', 1, 'c', 'C', 'x', 'i', 1, 'z', 'Z', '}'};
	EXPECT_EQ (parse (UBJsonParse, std::string (document, sizeof (document)), listing), kResultOk);
	EXPECT_EQ (listing, "{ -\ni 62 1\ns 63 78\nn 7a\n} -\n");
	EXPECT_EQ (parse (UBJsonParse, "{", listing), kResultFailed);
}

TEST (JsonStringify, WritesOnTheLastReleaseAndHoldsTheStreamUntilThen)
{
	for (int32_t flags : {0, 1})
	{
		AutoPtr<MemoryTestStream> stream (new MemoryTestStream);
		IAttributeHandler* handler = JsonStringify (stream, flags);
		ASSERT_NE (handler, nullptr);
		// One reference is the test's own, the other is held by the writer until it is released.
		EXPECT_EQ (stream->getRefCount (), 2);
		feed (handler);
		// Even after the root has been closed nothing is written; the text appears with the
		// release below.
		EXPECT_TRUE (stream->data.empty ());
		EXPECT_EQ (handler->release (), 0);
		EXPECT_EQ (stream->getRefCount (), 1);
		// Flag 1 leaves out line breaks and tabs, while 0 puts each value on its own line.
		if (flags == 1)
			EXPECT_EQ (stream->data,
			           "{\"int\": -7,\"real\": 2.5,\"text\": \"t\xc3\xa9xt \\\"q\\\"\",\"list\": [null,null]}");
		else
			EXPECT_EQ (stream->data,
			           "{\n\t\"int\": -7,\n\t\"real\": 2.5,\n\t\"text\": \"t\xc3\xa9xt \\\"q\\\"\",\n\t\"list\": "
			           "\n\t[\n\t\tnull,\n\t\tnull\n\t]\n}");
	}
	EXPECT_EQ (JsonStringify (nullptr, 0), nullptr);
}

TEST (JsonStringify, BooleansReadComeBackAsNumbers)
{
	std::string listing;
	AutoPtr<MemoryTestStream> input (new MemoryTestStream ("[true,false]"));
	AutoPtr<MemoryTestStream> output (new MemoryTestStream);
	IAttributeHandler* writer = JsonStringify (output, 1);
	EXPECT_EQ (JsonParse (input, writer), kResultOk);
	// Has to come before the comparison, as the output is still empty until then.
	writer->release ();
	EXPECT_EQ (output->data, "[1,0]");
}

TEST (UBJsonWrite, WritesEveryEventAtOnceWithTheRequestedPrecision)
{
	for (int32_t flags : {0, 2})
	{
		AutoPtr<MemoryTestStream> stream (new MemoryTestStream);
		IAttributeHandler* handler = UBJsonWrite (stream, flags);
		ASSERT_NE (handler, nullptr);
		void* object = nullptr;
		EXPECT_EQ (handler->queryInterface (IAttributeHandler::kIID, &object), kResultOk);
		// Gives back the reference that queryInterface() added, so that the release after feed()
		// is the last one.
		handler->release ();
		feed (handler);
		std::string written = stream->data;
		EXPECT_EQ (handler->release (), 0);
		// Unlike the JSON writer, this one has nothing left to write on its last release.
		EXPECT_EQ (stream->data, written);
		EXPECT_EQ (stream->getRefCount (), 1);

		std::string listing;
		EXPECT_EQ (parse (UBJsonParse, written, listing), kResultOk);
		// 2.5 is exact in 32 bits as well, so both precisions read back as the same 64 bits.
		EXPECT_EQ (listing, "{ -\ni 696e74 -7\nf 7265616c 4004000000000000\ns 74657874 74c3a9787420227122\n"
		                    "[ 6c697374\nn -\nn -\n] 6c697374\n} -\n");
		// Flag 2 asks for 64-bit reals, marked 'D', in place of 32-bit ones, marked 'd'. Neither
		// letter occurs in the names or texts of feed(), so finding it means the marker was
		// written.
		EXPECT_NE (written.find (flags == 2 ? 'D' : 'd'), std::string::npos);
	}
}

TEST (JsonStringify, AnyBytesOrUnitsWrittenReadBackAsWellFormedText)
{
	// 8-bit names go out unchanged only when they are UTF-8; ill-formed
	// sequences and unpaired surrogates are written as U+FFFD, so whatever
	// a writer is given, the matching reader reads the document.
	const std::string kFFFD = "\xef\xbf\xbd";
	// A sequence cut short, such as e2 82, becomes one U+FFFD. In ed a0 80, an encoded surrogate,
	// a0 may not follow ed, so each of the three bytes is replaced on its own.
	struct
	{
		std::string bytes;
		std::string read;
	} cases[] = {
		{"k\xe9y", "k" + kFFFD + "y"},
		{"\xff\xfe", kFFFD + kFFFD},
		{"\xe2\x82", kFFFD},
		{"\xed\xa0\x80", kFFFD + kFFFD + kFFFD},
		{"ok \xe2\x82\xac", "ok \xe2\x82\xac"},
	};
	// The high surrogate is followed by a letter and the low one has nothing before it, so neither
	// forms a pair.
	const uchar lone[] = {'a', 0xD800, 'b', 0xDC00, 0};
	std::mt19937 random (7);
	std::string noise;
	// Values run from 1 to 255: a zero would end the name early when it is passed as a C string.
	// The fixed seed repeats the same bytes on every run.
	for (int i = 0; i < 2000; i++)
		noise += char (1 + random () % 255);
	struct Writer
	{
		IAttributeHandler* (*create) (IStream*, int32_t);
		tresult (*parse) (IStream*, IAttributeHandler*);
	} writers[] = {{JsonStringify, JsonParse}, {UBJsonWrite, UBJsonParse}};
	for (const Writer& w : writers)
	{
		// Writes an object with the one member that feedOne adds, then reads it back with the
		// reader paired with this writer.
		auto roundTrip = [&] (auto feedOne) {
			AutoPtr<MemoryTestStream> stream (new MemoryTestStream);
			IAttributeHandler* handler = w.create (stream, 3);
			handler->startObject (String ());
			feedOne (handler);
			handler->endObject (String ());
			// The stream must not be read before this, since the JSON writer fills it only now.
			handler->release ();
			std::string listing;
			EXPECT_EQ (parse (w.parse, stream->data, listing), kResultOk);
			return listing;
		};
		for (auto& c : cases)
		{
			std::string listing = roundTrip ([&] (IAttributeHandler* h) {
				h->setValue (c.bytes.c_str (), Variant (String (TextEncoding::kLatin1, "v").getObject (), true));
			});
			EXPECT_EQ (listing, "{ -\ns " + EventListing::hex (c.read.c_str ()) + " 76\n} -\n")
				<< EventListing::hex (c.bytes.c_str ());
		}
		std::string listing = roundTrip ([&] (IAttributeHandler* h) {
			String text (lone);
			h->setValue (String ("t"), Variant (text.getObject (), true));
		});
		EXPECT_EQ (listing, "{ -\ns 74 " + EventListing::hex (("a" + kFFFD + "b" + kFFFD).c_str ()) + "\n} -\n");
		listing = roundTrip ([&] (IAttributeHandler* h) { h->setValue (noise.c_str (), Variant (int64_t (1))); });
		// The replaced form of the noise is not worked out here; it is enough that the document
		// reads and the member arrives as an integer.
		EXPECT_NE (listing.find ("\ni "), std::string::npos) << "random bytes as a name";
	}
}
