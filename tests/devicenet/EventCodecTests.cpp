/*
 * Checks that events become exact wire bytes and turn back into equal records. A payload starts
 * with 6 header bytes, the type code high byte first and then the low 16 bits of a and b low byte
 * first, and the body follows. The first tests compare whole payloads, the next ones feed
 * hand-made bytes to decode() to fix which input is cut and which is refused. The last ones walk
 * through EventTypes with random records, clones and shortened payloads. A refused write shows up
 * as an empty payload, a refused read as a null handle.
 */
#include "EventTestSupport.h"
#include "support/ByteRuns.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Bytes = std::vector<uint8_t>;
using TestSupport::concat;

// Includes the terminating zero, which every text has on the wire.
Bytes textBytes (const char* text)
{
	return Bytes (text, text + std::strlen (text) + 1);
}

template<class R>
EventHandle make ()
{
	return EventHandle (EventFactory::instance ().create (R::kType));
}

} // namespace

// --- Exact payloads ---------------------------------------------------------------

TEST (EventPayload, KeepAliveIsTypeCodeThenEndpointIdsLittleEndian)
{
	auto ka = make<KeepAliveEvent> ();
	ka->record ()->a = 0x1234;
	ka->record ()->b = 0xABCD;
	// The type code 0x4B41 is sent high byte first so that it reads "KA", while 0x1234 is sent as
	// 34 12.
	EXPECT_EQ (encode (*ka->record ()), (Bytes {0x4B, 0x41, 0x34, 0x12, 0xCD, 0xAB}));
}

TEST (EventPayload, ParamValueMatchesTheDocumentedSixteenBytes)
{
	auto pv = make<ParamValueEvent> ();
	auto& r = recordOf<ParamValueEvent> (pv);
	r.a = 101;
	r.b = 300;
	std::strcpy (r.path, "a/b");
	r.flags = 0;
	// These are the bits of 1.0 in single precision; copying them avoids any conversion.
	uint32_t bits = 0x3F800000;
	std::memcpy (&r.value, &bits, 4);
	// In order: "PV", 101 as 65 00, 300 as 2C 01, "a/b" with its zero, two bytes of flags and the
	// four value bytes low byte first. That makes 2 + 4 + 4 + 2 + 4 = 16.
	EXPECT_EQ (encode (r), (Bytes {0x50, 0x56, 0x65, 0x00, 0x2C, 0x01, 0x61, 0x2F, 0x62, 0x00, 0x00, 0x00, 0x00, 0x00,
	                               0x80, 0x3F}));
}

TEST (EventPayload, BodiesFollowTheWireOrderOfEachType)
{
	struct Case
	{
		const char* name;
		EventHandle event;
		Bytes body; // after the 6 header bytes, A = B = 0
	};
	std::vector<Case> cases;

	{
		auto e = make<FileRequestEvent> ();
		auto& r = recordOf<FileRequestEvent> (e);
		// The id is sent low byte first. The verb is not set here, so the body shows the record's
		// initial one, "Retr", high byte first.
		r.transferId = 5;
		std::strcpy (r.path, "/x");
		std::strcpy (r.secondPath, "y");
		cases.push_back ({"FR verb Retr id 5", std::move (e),
		                  concat ({{0x05, 0x00, 0x52, 0x65, 0x74, 0x72}, textBytes ("/x"), textBytes ("y")})});
	}
	{
		auto e = make<UdpMappingEvent> ();
		recordOf<UdpMappingEvent> (e).udpPort = 0x1F40;
		cases.push_back ({"UM port", std::move (e), {0x40, 0x1F}});
	}
	{
		auto e = make<ObjectQueryEvent> ();
		// Four-character codes are sent high byte first, so their letters appear in reading order.
		recordOf<ObjectQueryEvent> (e).kind = zqFourCC ('M', 'I', 'D', 'I');
		cases.push_back ({"EQ kind big-endian", std::move (e), {'M', 'I', 'D', 'I'}});
	}
	{
		auto e = make<TypeInfoEvent> ();
		auto& r = recordOf<TypeInfoEvent> (e);
		// The letters "NO" in the body are the initial type code of the record; the number after
		// the byte value is sent low byte first.
		r.byteValue = 7;
		r.value = 0x01020304;
		cases.push_back ({"MI code big-endian", std::move (e), {'N', 'O', 7, 4, 3, 2, 1}});
	}
	{
		auto e = make<DiscoveryAliveEvent> ();
		auto& r = recordOf<DiscoveryAliveEvent> (e);
		// Without bit 31 the texts follow the flags directly: the name and three empty ones, each
		// a single zero.
		r.flags = 0x00010002;
		std::strcpy (r.name, "n");
		cases.push_back (
			{"DA without uid", std::move (e), concat ({{0x02, 0x00, 0x01, 0x00}, textBytes ("n"), {0}, {0}, {0}})});
	}
	{
		auto e = make<DiscoveryAliveEvent> ();
		auto& r = recordOf<DiscoveryAliveEvent> (e);
		r.flags = int32_t (DiscoveryAliveEvent::kHasUid);
		// The first three parts of the uid are sent low byte first, the last eight bytes as they
		// stand. The four zeros at the end are the empty texts.
		r.uid = UID (0x11223344, 0x5566, 0x7788, 1, 2, 3, 4, 5, 6, 7, 8);
		cases.push_back (
			{"DA with uid", std::move (e), {0x00, 0x00, 0x00, 0x80, 0x44, 0x33, 0x22, 0x11, 0x66, 0x55, 0x88, 0x77,
		                                    1,    2,    3,    4,    5,    6,    7,    8,    0,    0,    0,    0}});
	}
	{
		auto e = make<ParamIncrementEvent> ();
		std::strcpy (recordOf<ParamIncrementEvent> (e).path, "p");
		// -2 is sent as the 16-bit value 0xFFFE, after the path, its zero and two bytes of flags.
		recordOf<ParamIncrementEvent> (e).step = -2;
		cases.push_back ({"PI step signed", std::move (e), {'p', 0, 0, 0, 0xFE, 0xFF}});
	}
	{
		auto e = make<MeterBytesEvent> ();
		auto& r = recordOf<MeterBytesEvent> (e);
		r.meterId = zqFourCC ('l', 'e', 'v', 'l');
		r.subId = 3;
		r.valueCount = 2;
		r.values[0] = 9;
		r.values[1] = 10;
		r.groupCount = 1;
		// A group is a target, a first index and a count, each of 16 bits; the number of groups
		// before it takes one byte.
		r.groups[0] = {0x0102, 0, 2};
		cases.push_back ({"MB", std::move (e), {'l', 'e', 'v', 'l', 3, 0, 2, 0, 9, 10, 1, 0x02, 0x01, 0, 0, 2, 0}});
	}
	{
		auto e = make<TaggedValuesEvent> ();
		auto& r = recordOf<TaggedValuesEvent> (e);
		r.tag = zqFourCC ('t', 'i', 'm', 'e');
		r.count = 1;
		// The two small numbers take a byte each and the 64-bit value follows low byte first,
		// hence 1 to 8 in rising order.
		r.entries[0] = {1, 2, 0x0807060504030201ull};
		cases.push_back ({"TC", std::move (e), {'t', 'i', 'm', 'e', 1, 1, 2, 1, 2, 3, 4, 5, 6, 7, 8}});
	}
	{
		auto e = make<MidiShortListEvent> ();
		auto& r = recordOf<MidiShortListEvent> (e);
		r.count = 1;
		r.messages[0] = 0x90;
		r.messages[1] = 60;
		r.messages[2] = 100;
		r.messages[3] = 0xEE; // beyond the count: not sent
		cases.push_back ({"MA", std::move (e), {1, 0x90, 60, 100}});
	}
	{
		auto e = make<BinaryObjectEvent> ();
		// Static because the record stores just a pointer to the data, and the event is encoded in
		// the loop below, after this block has ended.
		static const uint8_t data[3] = {7, 8, 9};
		auto& r = recordOf<BinaryObjectEvent> (e);
		r.kind = zqFourCC ('M', 'I', 'D', 'I');
		r.data = data;
		r.length = 3;
		cases.push_back ({"BO", std::move (e), {'M', 'I', 'D', 'I', 3, 0, 0, 0, 7, 8, 9}});
	}
	{
		auto e = make<ChunkEvent> ();
		static const uint8_t data[1] = {0x55};
		auto& r = recordOf<ChunkEvent> (e);
		r.offset = 16256;
		r.total = 40000;
		r.data = data;
		r.length = 1;
		// 16256 is 0x3F80 and 40000 is 0x9C40, both sent as four bytes low byte first. "JM" is the
		// initial inner type, and the length 1 precedes the single data byte.
		cases.push_back ({"CK", std::move (e), {0, 0, 'J', 'M', 0x80, 0x3F, 0, 0, 0x40, 0x9C, 0, 0, 1, 0, 0, 0, 0x55}});
	}

	for (Case& c : cases)
	{
		SCOPED_TRACE (c.name);
		uint32_t type = c.event->record ()->type;
		Bytes expected = concat ({{uint8_t (type >> 8), uint8_t (type), 0, 0, 0, 0}, c.body});
		EXPECT_EQ (encode (*c.event->record ()), expected);
	}
}

TEST (EventPayload, WritingIntoASmallBufferGivesMinusOne)
{
	auto e = make<ParamStringEvent> ();
	auto& r = recordOf<ParamStringEvent> (e);
	// The zeros behind the filled part come from the fresh record and terminate both texts.
	std::memset (r.path, 'p', 100);
	std::memset (r.text, 't', 200);
	uint8_t buffer[400];
	// The event needs 6 + 101 + 2 + 201 = 310 bytes: header, path with its zero, flags, and text
	// with its zero. One byte less must give -1 and not a shortened event.
	EXPECT_EQ (EventFactory::instance ().writeEvent (buffer, 300, r), -1);
	EXPECT_EQ (EventFactory::instance ().writeEvent (buffer, 309, r), -1);
	EXPECT_EQ (EventFactory::instance ().writeEvent (buffer, 310, r), 310);
}

TEST (EventPayload, TypesOutsideTheThirtySixAreRefused)
{
	// The low half of the last code is 0x4B41, the code of a keep-alive, so the lookup has to
	// compare all 32 bits.
	for (uint32_t code :
	     {zqTypeCode ('P', 'B'), zqTypeCode ('J', 'L'), zqTypeCode ('T', 'B'), zqTypeCode ('Z', 'A'), 0u, 0x10004B41u})
	{
		SCOPED_TRACE (code);
		ZqEventRecord record = {code, 16, 0, 0};
		uint8_t buffer[64];
		EXPECT_EQ (EventFactory::instance ().writeEvent (buffer, sizeof (buffer), record), -1);
		EXPECT_EQ (EventFactory::instance ().create (code), nullptr);
		EXPECT_EQ (EventFactory::instance ().clone (record), nullptr);
		uint8_t payload[6] = {uint8_t (code >> 8), uint8_t (code), 0, 0, 0, 0};
		// A payload has room for 16 bits of the code. 0x10004B41 would be cut to a valid
		// keep-alive and decode, so it is left out here.
		if (code <= 0xFFFF && code != 0)
		{
			EXPECT_EQ (decode (payload, 6), nullptr);
		}
	}
}

TEST (EventPayload, PayloadsShorterThanTheHeaderDecodeToNothing)
{
	const uint8_t ka[6] = {0x4B, 0x41, 0, 0, 0, 0};
	for (size_t length = 0; length < 6; length++)
		EXPECT_EQ (decode (ka, length), nullptr) << length;
	EXPECT_NE (decode (ka, 6), nullptr);
}

TEST (EventPayload, OnlyTheLowSixteenBitsOfTheEndpointIdsTravel)
{
	auto pv = make<ParamValueEvent> ();
	pv->record ()->a = 0x12345;
	pv->record ()->b = 0xFFFF0001;
	// 0x12345 loses its top digit and arrives as 0x2345; 0xFFFF0001 arrives as 1.
	auto back = decode (encode (*pv->record ()));
	ASSERT_NE (back, nullptr);
	EXPECT_EQ (back->record ()->a, 0x2345u);
	EXPECT_EQ (back->record ()->b, 1u);
}

TEST (EventPayload, BytesAfterTheBodyAreIgnoredAndTheCursorStopsAfterTheBody)
{
	auto ka = make<KeepAliveEvent> ();
	// Two events back to back and a stray byte: a reader that ran past the first body would spoil
	// the second event.
	Bytes two = concat ({encode (*ka->record ()), encode (*ka->record ()), {0xEE}});
	EXPECT_NE (decode (two), nullptr);

	PayloadCursor cursor (two.data (), int32_t (two.size ()));
	EventHandle first (EventFactory::instance ().readEvent (cursor));
	EXPECT_NE (first, nullptr);
	EXPECT_EQ (cursor.used (), 6);
	EventHandle second (EventFactory::instance ().readEvent (cursor));
	EXPECT_NE (second, nullptr);
	EXPECT_EQ (cursor.used (), 12);
}

// --- The reading rules --------------------------------------------------------------

namespace {

// The 6 header bytes with both endpoint ids zero, to put in front of a hand-made body.
Bytes header (uint32_t type)
{
	return {uint8_t (type >> 8), uint8_t (type), 0, 0, 0, 0};
}

Bytes u16le (uint32_t v)
{
	return {uint8_t (v), uint8_t (v >> 8)};
}

Bytes filled (size_t n, uint8_t value)
{
	return Bytes (n, value);
}

} // namespace

TEST (EventReading, MeterFramesKeepTheFirst1024ValuesAndSkipTheRest)
{
	Bytes values (2000);
	for (size_t i = 0; i < values.size (); i++)
		values[i] = uint8_t (i);
	Bytes payload = concat ({header (MeterBytesEvent::kType),
	                         {'l', 'e', 'v', 'l'},
	                         u16le (0),
	                         u16le (2000),
	                         values,
	                         {1},
	                         u16le (7),
	                         u16le (0),
	                         u16le (1024)});
	auto e = decode (payload);
	ASSERT_NE (e, nullptr);
	auto& r = recordOf<MeterBytesEvent> (e);
	EXPECT_EQ (r.valueCount, 1024);
	// The values repeat every 256, so the last one kept is 1023 % 256 = 255.
	EXPECT_EQ (r.values[1023], uint8_t (1023));
	// The 976 surplus values have to be skipped, not just left unstored. Otherwise the group count
	// would be read from value 1024, whose byte is 0.
	EXPECT_EQ (r.groupCount, 1);
	EXPECT_EQ (r.groups[0].target, 7);
	EXPECT_EQ (r.groups[0].count, 1024);
}

TEST (EventReading, MeterFramesNeedTheirValuesButNotTheirGroups)
{
	Bytes start = concat ({header (MeterShortsEvent::kType), {'r', 'e', 'd', 'u'}, u16le (1), u16le (3)});
	Bytes values = concat ({u16le (100), u16le (200), u16le (300)});

	auto complete = decode (concat ({start, values}));
	ASSERT_NE (complete, nullptr);
	EXPECT_EQ (recordOf<MeterShortsEvent> (complete).groupCount, 0);
	EXPECT_EQ (recordOf<MeterShortsEvent> (complete).values[2], 300);

	// Three shorts need 6 bytes; with 5 the last value is incomplete and the whole frame is
	// refused.
	EXPECT_EQ (decode (concat ({start, values}), start.size () + 5), nullptr);

	// Groups are read field by field as far as the payload goes.
	auto partial = decode (concat ({start, values, {2}, u16le (9), u16le (1), u16le (2), u16le (8), {0x01}}));
	ASSERT_NE (partial, nullptr);
	auto& r = recordOf<MeterShortsEvent> (partial);
	EXPECT_EQ (r.groupCount, 2);
	EXPECT_EQ (r.groups[0].count, 2);
	// The second group has its target and then a single byte, half of its first index, so that
	// index stays 0 while the group still counts.
	EXPECT_EQ (r.groups[1].target, 8);
	EXPECT_EQ (r.groups[1].first, 0);

	// Without a meter id, sub-id or count the frame still decodes.
	auto bare = decode (header (MeterBytesEvent::kType));
	ASSERT_NE (bare, nullptr);
	EXPECT_EQ (recordOf<MeterBytesEvent> (bare).valueCount, 0);

	// A group count above 42 is cut.
	auto many = decode (concat (
		{header (MeterBytesEvent::kType), {'l', 'e', 'v', 'l'}, u16le (0), u16le (0), {200}, filled (6 * 200, 0x11)}));
	ASSERT_NE (many, nullptr);
	EXPECT_EQ (recordOf<MeterBytesEvent> (many).groupCount, MeterBytesEvent::kMaxGroups);
}

TEST (EventReading, TaggedValuesNeverFailAndCutTheirCountToFour)
{
	Bytes entries;
	for (int i = 0; i < 4; i++)
		entries = concat ({entries, {uint8_t (i), 0x20}, filled (8, uint8_t (i + 1))});
	// The count says 7 but a record holds 4 entries. Entry i has the id i and eight bytes of i +
	// 1, so the last one reads as 0x0404040404040404.
	auto e = decode (concat ({header (TaggedValuesEvent::kType), {'t', 'a', 'g', '1', 7}, entries}));
	ASSERT_NE (e, nullptr);
	auto& r = recordOf<TaggedValuesEvent> (e);
	EXPECT_EQ (r.count, 4);
	EXPECT_EQ (r.entries[3].id, 3);
	EXPECT_EQ (r.entries[3].value, 0x0404040404040404ull);

	// The header alone is enough; the missing tag and count do not make it fail.
	EXPECT_NE (decode (header (TaggedValuesEvent::kType)), nullptr);
}

TEST (EventReading, CountedArraysAreCutToTheirCapacityAfterTheBytesArePresent)
{
	// MA: count 16 is followed by 48 bytes; the record keeps 15 messages.
	Bytes ma (48);
	for (size_t i = 0; i < ma.size (); i++)
		ma[i] = uint8_t (i);
	auto list = decode (concat ({header (MidiShortListEvent::kType), {16}, ma}));
	ASSERT_NE (list, nullptr);
	EXPECT_EQ (recordOf<MidiShortListEvent> (list).count, 15);
	// 15 messages of 3 bytes fill the indexes 0 to 44, so this is the last byte that may be
	// stored.
	EXPECT_EQ (recordOf<MidiShortListEvent> (list).messages[44], 44);
	// One byte short of 48: refused, although the 15 messages that would be kept need just 45.
	// What the count announces has to be present in full.
	EXPECT_EQ (decode (concat ({header (MidiShortListEvent::kType), {16}, ma}), 6 + 1 + 47), nullptr);

	// FD: 5000 bytes store 4096.
	auto fd = decode (concat ({header (FileDataEvent::kType), u16le (1), filled (4, 0), filled (4, 0), u16le (1),
	                           u16le (5000), filled (5000, 0xAB)}));
	ASSERT_NE (fd, nullptr);
	EXPECT_EQ (recordOf<FileDataEvent> (fd).length, 4096);

	// SS: 600 bytes store 512.
	auto ss = decode (concat ({header (MidiSysExEvent::kType), u16le (600), filled (600, 0xF7)}));
	ASSERT_NE (ss, nullptr);
	EXPECT_EQ (recordOf<MidiSysExEvent> (ss).length, 512);
	// Likewise, 599 of 600 announced bytes are refused although 512 would be stored.
	EXPECT_EQ (decode (concat ({header (MidiSysExEvent::kType), u16le (600), filled (599, 0xF7)})), nullptr);
}

TEST (EventReading, TextsMustEndWithinTheirFields)
{
	struct Case
	{
		const char* name;
		Bytes payload;
		bool decodes;
	};
	// A text and its zero have to fit the field together, so a path field of 128 takes 127
	// characters and a text field of 64 takes 63. A longer text makes the event fail instead of
	// being cut, and so does a payload that ends before the zero.
	Case cases[] = {
		{"PV path of 128 characters",
	     concat ({header (ParamValueEvent::kType), filled (128, 'a'), {0}, u16le (0), filled (4, 0)}), false},
		{"PV path of 127 characters",
	     concat ({header (ParamValueEvent::kType), filled (127, 'a'), {0}, u16le (0), filled (4, 0)}), true},
		{"PS text of 256 bytes without zero",
	     concat ({header (ParamStringEvent::kType), {'p', 0}, u16le (0), filled (256, 't'), {0}}), false},
		{"PM text of 63 characters",
	     concat ({header (ParamTextEvent::kType), {'p', 0}, u16le (0), filled (63, 't'), {0}}), true},
		{"PM text of 64 characters",
	     concat ({header (ParamTextEvent::kType), {'p', 0}, u16le (0), filled (64, 't'), {0}}), false},
		{"DB text ending with the payload", concat ({header (DebugTextEvent::kType), filled (10, 'd')}), false},
	};
	for (const Case& c : cases)
	{
		EventHandle e = decode (c.payload);
		EXPECT_EQ (e != nullptr, c.decodes) << c.name;
	}
}

TEST (EventReading, DiscoveryCarriesTheUidOnlyWithFlagBit31)
{
	Bytes texts = concat ({textBytes ("name"), textBytes ("SPK"), textBytes ("p"), textBytes ("host")});
	// Bit 31 is clear, so the bytes right after the flags have to be read as the name and not as a
	// uid.
	auto without = decode (concat ({header (DiscoveryAliveEvent::kType), {1, 0, 0, 0}, texts}));
	ASSERT_NE (without, nullptr);
	EXPECT_TRUE (recordOf<DiscoveryAliveEvent> (without).uid.isNull ());
	EXPECT_STREQ (recordOf<DiscoveryAliveEvent> (without).hostName, "host");

	Bytes uid = {0x44, 0x33, 0x22, 0x11, 0x66, 0x55, 0x88, 0x77, 1, 2, 3, 4, 5, 6, 7, 8};
	// The flags are sent low byte first, so 0x80 in the fourth byte is bit 31.
	auto with = decode (concat ({header (DiscoveryAliveEvent::kType), {0, 0, 0, 0x80}, uid, texts}));
	ASSERT_NE (with, nullptr);
	EXPECT_EQ (recordOf<DiscoveryAliveEvent> (with).uid, UID (0x11223344, 0x5566, 0x7788, 1, 2, 3, 4, 5, 6, 7, 8));
	EXPECT_STREQ (recordOf<DiscoveryAliveEvent> (with).name, "name");
}

TEST (EventReading, BlobLengthsBeyondThePayloadAreRefused)
{
	// Four data bytes follow, so a length of 4 fits and 5 is one too many. The large ones must not
	// slip through a check that adds them to a position or turns them negative: 0xFFFFFFFF is -1
	// as int32_t.
	for (uint32_t length : {4u, 5u, 0x7FFFFFFFu, 0xFFFFFFFFu})
	{
		Bytes payload =
			concat ({header (JsonMessageEvent::kType),
		             {uint8_t (length), uint8_t (length >> 8), uint8_t (length >> 16), uint8_t (length >> 24)},
		             {'{', '}', ' ', ' '}});
		EventHandle e = decode (payload);
		EXPECT_EQ (e != nullptr, length == 4) << length;
	}
}

TEST (EventReading, TheTagOfAMidiShortMessageStaysInMemory)
{
	auto mm = make<MidiShortEvent> ();
	recordOf<MidiShortEvent> (mm).message = 0x403C90;
	recordOf<MidiShortEvent> (mm).tag = 77;
	Bytes payload = encode (*mm->record ());
	// 6 header bytes and 4 message bytes leave no room for the tag, so the decoded record has 0
	// there.
	EXPECT_EQ (payload.size (), 10u);
	auto back = decode (payload);
	ASSERT_NE (back, nullptr);
	EXPECT_EQ (recordOf<MidiShortEvent> (back).message, 0x403C90u);
	EXPECT_EQ (recordOf<MidiShortEvent> (back).tag, 0u);
}

TEST (EventWriting, RecordsThatBreakTheirInvariantsAreNotWritten)
{
	auto ps = make<ParamStringEvent> ();
	// Fills the whole text field and leaves no terminating zero.
	std::memset (recordOf<ParamStringEvent> (ps).text, 'x', 256);
	EXPECT_TRUE (encode (*ps->record ()).empty ());

	auto mb = make<MeterBytesEvent> ();
	recordOf<MeterBytesEvent> (mb).valueCount = 1025;
	EXPECT_TRUE (encode (*mb->record ()).empty ());
	// Set back to a valid count, so that the next refusal can come from the 43 groups alone, one
	// above the limit.
	recordOf<MeterBytesEvent> (mb).valueCount = 0;
	recordOf<MeterBytesEvent> (mb).groupCount = 43;
	EXPECT_TRUE (encode (*mb->record ()).empty ());

	auto tc = make<TaggedValuesEvent> ();
	recordOf<TaggedValuesEvent> (tc).count = 5;
	EXPECT_TRUE (encode (*tc->record ()).empty ());

	auto jm = make<JsonMessageEvent> ();
	recordOf<JsonMessageEvent> (jm).length = 10; // and no data
	EXPECT_TRUE (encode (*jm->record ()).empty ());
	// Cloning has to refuse this record too, since it would copy 10 bytes from a null pointer.
	EXPECT_EQ (EventFactory::instance ().clone (*jm->record ()), nullptr);
}

// --- Every type -----------------------------------------------------------------------

TEST (EventTypes, EachTypeCreatesItsInitializedRecord)
{
	// Collects the codes met so far, because two types with one code could not be told apart by
	// lookup().
	std::vector<uint32_t> seen;
	for (int i = 0; i < EventTypes::kCount; i++)
	{
		const EventType* type = EventTypes::at (i);
		SCOPED_TRACE (typeName (type->typeCode ()));
		EXPECT_EQ (EventFactory::instance ().lookup (type->typeCode ()), type);
		EXPECT_EQ (std::count (seen.begin (), seen.end (), type->typeCode ()), 0);
		seen.push_back (type->typeCode ());

		EventHandle e (type->create ());
		ASSERT_NE (e, nullptr);
		ZqEventRecord* r = e->record ();
		EXPECT_EQ (r->type, type->typeCode ());
		EXPECT_EQ (r->size, type->recordSize ());
		EXPECT_EQ (r->a, 0u);
		EXPECT_EQ (r->b, 0u);
		EXPECT_EQ (e->next, nullptr);
		EXPECT_EQ (e->periodic, 0u);
	}
	// Fields whose initial value is not zero. The temporary handle lives until the end of the
	// statement, so reading through it is fine.
	EXPECT_EQ (recordOf<ParamIncrementEvent> (make<ParamIncrementEvent> ()).step, 1);
	EXPECT_EQ (recordOf<TypeInfoEvent> (make<TypeInfoEvent> ()).typeCode, 0x4E4Fu);
	EXPECT_EQ (recordOf<FileRequestEvent> (make<FileRequestEvent> ()).verb, 0x52657472u);
	EXPECT_EQ (recordOf<ChunkEvent> (make<ChunkEvent> ()).innerType, 0x4A4Du);
}

namespace {

/** Compares two records of the same type as the wire sees them: every byte
    of fixed-field records; for blob records the fixed fields and the bytes. */
void expectSameRecord (const ZqEventRecord& expected, const ZqEventRecord& actual, uint32_t size)
{
	if (isBlobType (expected.type))
	{
		auto& e = static_cast<const BlobEvent&> (expected);
		auto& a = static_cast<const BlobEvent&> (actual);
		// ASSERT leaves this helper at once, so the comparison below does not run past the shorter
		// data.
		ASSERT_EQ (a.length, e.length);
		if (e.length > 0)
		{
			EXPECT_EQ (std::memcmp (a.data, e.data, e.length), 0);
		}
		// The first 16 bytes are type, size, a and b. Bytes 16 to 27 hold the data pointer and the
		// length; the pointer differs between two records with equal content, so it is left out
		// here and the fields are compared again from byte 28.
		EXPECT_EQ (std::memcmp (&expected, &actual, 16), 0);
		EXPECT_EQ (std::memcmp (reinterpret_cast<const uint8_t*> (&expected) + 28,
		                        reinterpret_cast<const uint8_t*> (&actual) + 28, size - 28),
		           0);
		return;
	}
	// Compares unused bytes behind the texts as well, so both records have to hold the same bytes
	// there too.
	EXPECT_EQ (std::memcmp (&expected, &actual, size), 0);
}

} // namespace

TEST (EventTypes, RandomRecordsOfEveryTypeSurviveEncodingAndDecoding)
{
	// The fixed seed gives the same records in every run, so a failure can be repeated.
	RandomRecords random (20261216);
	for (int i = 0; i < EventTypes::kCount; i++)
	{
		const EventType* type = EventTypes::at (i);
		SCOPED_TRACE (typeName (type->typeCode ()));
		for (int round = 0; round < 50; round++)
		{
			EventHandle original (type->create ());
			// Must live as long as the original is read, because a blob record holds a pointer to
			// its bytes and not the bytes themselves.
			std::vector<uint8_t> blob;
			random.fill (*original->record (), blob);

			Bytes payload = encode (*original->record ());
			ASSERT_FALSE (payload.empty ());
			EventHandle back = decode (payload);
			ASSERT_NE (back, nullptr);
			expectSameRecord (*original->record (), *back->record (), type->recordSize ());

			// A clone carries the same record and encodes to the same payload.
			EventHandle copy (EventFactory::instance ().clone (*original->record ()));
			ASSERT_NE (copy, nullptr);
			expectSameRecord (*original->record (), *copy->record (), type->recordSize ());
			// Compares payloads as well, which covers what the clone puts on the wire, blob bytes
			// included.
			EXPECT_EQ (encode (*copy->record ()), payload);
		}
	}
}

namespace {

/** Texts end within their fields and counts within their arrays. */
void expectRecordInvariants (const ZqEventRecord& r)
{
	// Covers the three types that may decode from a shortened payload; the caller expects the
	// others to be refused at every cut.
	switch (r.type)
	{
	case MeterBytesEvent::kType:
		EXPECT_LE (static_cast<const MeterBytesEvent&> (r).valueCount, MeterBytesEvent::kMaxValues);
		EXPECT_LE (static_cast<const MeterBytesEvent&> (r).groupCount, MeterBytesEvent::kMaxGroups);
		break;
	case MeterShortsEvent::kType:
		EXPECT_LE (static_cast<const MeterShortsEvent&> (r).valueCount, MeterShortsEvent::kMaxValues);
		EXPECT_LE (static_cast<const MeterShortsEvent&> (r).groupCount, MeterShortsEvent::kMaxGroups);
		break;
	case TaggedValuesEvent::kType:
		EXPECT_LE (static_cast<const TaggedValuesEvent&> (r).count, TaggedValuesEvent::kMaxEntries);
		break;
	default:
		break;
	}
}

} // namespace

TEST (EventTypes, EveryTruncationOfAPayloadIsRefusedOrReadTolerantly)
{
	RandomRecords random (4711);
	for (int i = 0; i < EventTypes::kCount; i++)
	{
		const EventType* type = EventTypes::at (i);
		uint32_t code = type->typeCode ();
		SCOPED_TRACE (typeName (code));
		// These three accept a body that ends early. Every other type needs its full payload.
		bool tolerant =
			code == MeterBytesEvent::kType || code == MeterShortsEvent::kType || code == TaggedValuesEvent::kType;
		for (int round = 0; round < 4; round++)
		{
			EventHandle original (type->create ());
			std::vector<uint8_t> blob;
			random.fill (*original->record (), blob);
			Bytes payload = encode (*original->record ());
			ASSERT_FALSE (payload.empty ());

			// Stops one short of the full size, so each payload tested here lacks at least one
			// byte.
			for (size_t cut = 0; cut < payload.size (); cut++)
			{
				EventHandle e = decode (payload, cut);
				// Below 6 bytes the header itself is incomplete, and then the tolerant types have
				// to refuse as well.
				if (!tolerant || cut < 6)
				{
					EXPECT_EQ (e, nullptr) << "cut at " << cut;
					continue;
				}
				if (e != nullptr)
					expectRecordInvariants (*e->record ());
				// Tagged values never fail; meter frames fail only within their values.
				if (code == TaggedValuesEvent::kType)
				{
					EXPECT_NE (e, nullptr) << "cut at " << cut;
				}
			}
		}
	}
}

TEST (EventTypes, ACloneOfABlobKeepsItsOwnBytes)
{
	std::vector<uint8_t> bytes = {'{', '"', 'a', '"', ':', '1', '}'};
	// Built on the stack instead of by the factory, so type and size have to be set by hand.
	JsonMessageEvent record = {};
	record.type = JsonMessageEvent::kType;
	record.size = sizeof (JsonMessageEvent);
	record.a = 3;
	record.b = 4;
	record.data = bytes.data ();
	record.length = uint32_t (bytes.size ());

	EventHandle copy (EventFactory::instance ().clone (record));
	ASSERT_NE (copy, nullptr);
	// The source bytes are overwritten and then freed, so a clone that had copied just the pointer
	// would fail the comparison below.
	std::fill (bytes.begin (), bytes.end (), 0);
	bytes = std::vector<uint8_t> ();

	auto& r = recordOf<JsonMessageEvent> (copy);
	EXPECT_EQ (r.a, 3u);
	EXPECT_EQ (r.b, 4u);
	ASSERT_EQ (r.length, 7u);
	EXPECT_EQ (std::memcmp (r.data, "{\"a\":1}", 7), 0);
}

TEST (EventTypes, ACloneKeepsTheSizeAndEndpointsOfItsSource)
{
	ParamValueEvent record = {};
	record.type = ParamValueEvent::kType;
	// Far more than the record really occupies. The clone has to carry this number along without
	// using it as the amount to copy, which would run past the end of the record.
	record.size = 9999;
	// More than 16 bits can hold. A clone keeps it whole, whereas a trip over the wire would turn
	// it into 70000 - 65536 = 4464.
	record.a = 70000;
	record.b = 5;
	EventHandle copy (EventFactory::instance ().clone (record));
	ASSERT_NE (copy, nullptr);
	EXPECT_EQ (copy->record ()->size, 9999u);
	EXPECT_EQ (copy->record ()->a, 70000u);
	EXPECT_EQ (copy->record ()->b, 5u);
}
