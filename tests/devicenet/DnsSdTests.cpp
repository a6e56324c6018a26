/*
 * Checks TXT records byte by byte, and the DNS-SD reply handlers by what a recording listener
 * hears from them. The TXT tests fill a TxtRecordBuilder, or lay out raw bytes, and read them
 * through a TxtRecordReader, which is a pointer and a length, so the builder or array has to
 * outlive it. The reply tests call the DnsSdReplies functions directly with made-up references and
 * contexts, so no daemon is needed; each report is copied into a list that the test then inspects.
 * The last tests go through the dnsSd wrappers, and one of them skips itself where a message bus
 * socket exists.
 */
#include "sockets/DnsSd.h"
#include "sockets/TxtRecord.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace ZQ;

namespace {

// Copies by length instead of stopping at a zero byte. The copy also serves as a snapshot, since
// the builder may change its bytes afterwards.
std::string bytesOf (const TxtRecordReader& txt)
{
	return std::string (static_cast<const char*> (txt.bytes), txt.length);
}

std::string valueOf (const TxtRecordReader& txt, const char* key)
{
	// The text has to start out empty, because value() appends to what the buffer already holds.
	char text[kTxtValueSize] = {};
	return txt.value (key, text) ? text : "<none>";
}

/** Keeps copies of everything the listeners are told; the TXT view is read during the call. */
struct RecordingListener: IDnsSdBrowseListener,
						  IDnsSdRegisterListener
{
	// A failed registration fills what, ref and errorCode and leaves the rest at these defaults.
	struct Call
	{
		std::string what;
		DnsSdServiceRef ref = nullptr;
		std::string word;
		int32_t protocol = 0;
		std::string instanceName;
		std::string host;
		uint16_t port = 0;
		std::string txtName;
		// Stays 0 without a TXT record, and a failed read gives 0 as well.
		int64_t txtUdp = 0;
		int32_t errorCode = 0;
	};
	std::vector<Call> calls;

	// Null strings are recorded as "<null>", because assigning a null pointer to std::string is
	// undefined and a test should be able to tell null from empty.
	void note (const char* what, DnsSdServiceRef ref, const DnsSdServiceInfo& info)
	{
		Call call;
		call.what = what;
		call.ref = ref;
		call.word = info.serviceWord ? info.serviceWord : "<null>";
		call.protocol = info.protocol;
		call.instanceName = info.instanceName ? info.instanceName : "<null>";
		call.host = info.host ? info.host : "<null>";
		call.port = info.port;
		if (info.txt)
		{
			call.txtName = valueOf (*info.txt, "name");
			info.txt->intValue ("udp", call.txtUdp);
		}
		calls.push_back (call);
	}
	void serviceResolved (DnsSdServiceRef ref, const DnsSdServiceInfo& info) override { note ("resolved", ref, info); }
	void serviceRemoved (DnsSdServiceRef ref, const DnsSdServiceInfo& info) override { note ("removed", ref, info); }
	void registered (DnsSdServiceRef ref, const DnsSdServiceInfo& info) override { note ("registered", ref, info); }
	void registrationFailed (DnsSdServiceRef ref, int32_t errorCode) override
	{
		// There is no service info to copy on this path, so note() cannot be used.
		Call call;
		call.what = "failed";
		call.ref = ref;
		call.errorCode = errorCode;
		calls.push_back (call);
	}
};

// The reply contexts hold the listener interface pointers that the wrappers pass.
void* browseContext (RecordingListener& listener)
{
	// RecordingListener has two interface bases, and a pointer that went through void* is not
	// adjusted when it is cast back. It must therefore already be the address of the exact
	// interface that the reply code casts to.
	return static_cast<IDnsSdBrowseListener*> (&listener);
}

void* registerContext (RecordingListener& listener)
{
	// As the second base, this interface usually lies at another address than the object itself,
	// so passing &listener unconverted would lead to calls through the wrong function table.
	return static_cast<IDnsSdRegisterListener*> (&listener);
}

// The result is a handle to compare, with no service behind it, so it must not be passed to
// dnsSdRelease or dnsSdProcess.
DnsSdServiceRef fakeRef (uintptr_t value)
{
	return reinterpret_cast<DnsSdServiceRef> (value);
}

/** Without a system message bus no discovery daemon can be reached. */
bool daemonMayBeReachable ()
{
	// Both paths are tried because /var/run is not a link to /run on every system. The socket can
	// exist without a discovery daemon; the answer is then still true and the test that asks is
	// skipped.
	return ::access ("/run/dbus/system_bus_socket", F_OK) == 0 ||
	       ::access ("/var/run/dbus/system_bus_socket", F_OK) == 0;
}

// Any nonzero value would do: zero means success, and the register test checks that this number
// reaches the listener unchanged.
const int32_t kSomeError = -65540;

} // namespace

//************************************************************************************************
// TXT records
//************************************************************************************************

TEST (TxtRecord, BuilderWritesLengthPrefixedStringsInOrder)
{
	TxtRecordBuilder builder;
	EXPECT_EQ (builder.bytes ().length, 0);
	EXPECT_TRUE (builder.setValue ("a", "1"));
	// Null stores the key alone, whereas the empty string below stores "c=" with its separator.
	EXPECT_TRUE (builder.setValue ("bee", nullptr));
	EXPECT_TRUE (builder.setValue ("c", ""));
	EXPECT_TRUE (builder.setIntValue ("n", -42));
	// The literal is split after each length byte because a hex escape swallows all hex digits
	// that follow: "\x03a" would be the single byte 0x3A. The strings take 4 + 4 + 3 + 6 = 17
	// bytes, each with its length byte.
	EXPECT_EQ (bytesOf (builder.bytes ()), std::string ("\x03"
	                                                    "a=1"
	                                                    "\x03"
	                                                    "bee"
	                                                    "\x02"
	                                                    "c="
	                                                    "\x05"
	                                                    "n=-42",
	                                                    17));
}

TEST (TxtRecord, ReaderFindsEveryKindOfEntry)
{
	TxtRecordBuilder builder;
	// As int32_t this is -2147483647, so the record holds the text "hid=-2147483647", as the item
	// list below shows.
	builder.setIntValue ("hid", int32_t (0x80000001));
	builder.setValue ("name", "Stage Left");
	builder.setValue ("cid", "");
	builder.setValue ("flag", nullptr);
	TxtRecordReader txt = builder.bytes ();

	EXPECT_EQ (txt.count (), 4);
	EXPECT_EQ (valueOf (txt, "name"), "Stage Left");
	EXPECT_EQ (valueOf (txt, "NAME"), "Stage Left") << "keys compare without case";
	EXPECT_EQ (valueOf (txt, "nam"), "<none>") << "a prefix of a key is not the key";
	EXPECT_EQ (valueOf (txt, "absent"), "<none>");
	EXPECT_EQ (valueOf (txt, "flag"), "<none>") << "a key without a value has no value";
	EXPECT_EQ (valueOf (txt, ""), "<none>");

	// Starts away from zero, so that a 0 written by a failed read can be told from a variable left
	// alone.
	int64_t number = 99;
	EXPECT_TRUE (txt.intValue ("hid", number));
	EXPECT_EQ (int32_t (number), int32_t (0x80000001)) << "a negative 32-bit number reads back to the same bits";
	EXPECT_FALSE (txt.intValue ("name", number));
	EXPECT_EQ (number, 0);
	number = 99;
	EXPECT_FALSE (txt.intValue ("absent", number));
	EXPECT_EQ (number, 0);

	struct Item
	{
		const char* key;
		const char* value;
	};
	// itemAt() gives an empty value for both "cid=" and the bare "flag"; value() is what tells
	// them apart.
	const Item items[] = {{"hid", "-2147483647"}, {"name", "Stage Left"}, {"cid", ""}, {"flag", ""}};
	for (uint16_t i = 0; i < 4; i++)
	{
		// The buffers are filled beforehand to show that itemAt() replaces their content, unlike
		// value(), even if the item's value is empty.
		char key[kTxtKeySize] = "junk";
		char value[kTxtValueSize] = "junk";
		ASSERT_TRUE (txt.itemAt (i, key, value)) << i;
		EXPECT_STREQ (key, items[i].key);
		EXPECT_STREQ (value, items[i].value);
	}
	char key[kTxtKeySize], value[kTxtValueSize];
	EXPECT_FALSE (txt.itemAt (4, key, value));
	// 65535 is the largest index a uint16_t can hold, where adding one would wrap to 0.
	EXPECT_FALSE (txt.itemAt (65535, key, value));
}

TEST (TxtRecord, EmptyValueIsPresentButLeavesTheTextAndIsNoNumber)
{
	TxtRecordBuilder builder;
	builder.setValue ("cid", "");
	char text[kTxtValueSize] = {};
	EXPECT_TRUE (builder.bytes ().value ("cid", text));
	EXPECT_STREQ (text, "");
	// Appending an empty value changes nothing, so the old text stays although the answer is true.
	// A caller who reuses a buffer has to clear it first.
	std::strcpy (text, "kept");
	EXPECT_TRUE (builder.bytes ().value ("cid", text));
	EXPECT_STREQ (text, "kept");
	int64_t number = 5;
	// Presence is not enough for a number: without a digit the read fails and sets 0.
	EXPECT_FALSE (builder.bytes ().intValue ("cid", number));
	EXPECT_EQ (number, 0);
}

TEST (TxtRecord, TextsAreCutTo63CharactersAndTerminated)
{
	// Both strings fit into one TXT string of at most 255 bytes (5 + 200 and 100 + 2), so they are
	// stored whole. The cut happens on reading, where a 64-byte buffer holds 63 characters and the
	// zero.
	const std::string longValue (200, 'v');
	const std::string longKey (100, 'k');
	TxtRecordBuilder builder;
	ASSERT_TRUE (builder.setValue ("long", longValue.c_str ()));
	ASSERT_TRUE (builder.setValue (longKey.c_str (), "x"));
	TxtRecordReader txt = builder.bytes ();

	EXPECT_EQ (valueOf (txt, "long"), std::string (63, 'v'));

	char appended[kTxtValueSize] = "ab";
	ASSERT_TRUE (txt.value ("long", appended));
	// The two characters already there count towards the limit, which leaves 63 - 2 = 61 for the
	// value.
	EXPECT_EQ (std::string (appended), "ab" + std::string (61, 'v')) << "the value is appended, never beyond 63";

	// The eight extra bytes are filled with "#" and act as a guard; index 64 is the first byte
	// that itemAt() must leave alone.
	char key[kTxtKeySize + 8], value[kTxtValueSize + 8];
	std::memset (key, '#', sizeof (key));
	std::memset (value, '#', sizeof (value));
	ASSERT_TRUE (txt.itemAt (0, key, value));
	EXPECT_EQ (std::string (value), std::string (63, 'v'));
	EXPECT_EQ (value[kTxtValueSize], '#') << "nothing written past the 64-byte text";
	ASSERT_TRUE (txt.itemAt (1, key, value));
	EXPECT_EQ (std::string (key), std::string (63, 'k'));
	EXPECT_EQ (key[kTxtKeySize], '#');
	EXPECT_STREQ (value, "x");
}

TEST (TxtRecord, IntValuesReadLikeSignedDecimalText)
{
	struct Case
	{
		const char* text;
		bool read;
		int64_t number;
	};
	// Leading spaces and a sign are accepted and reading stops at the first character that is not
	// a digit, so "12abc" gives 12. Without a single digit the read fails and the number becomes
	// 0.
	const Case cases[] = {
		{"42", true, 42},
		{"-2147483648", true, -2147483648LL},
		{"+7", true, 7},
		{"  12", true, 12},
		{"12abc", true, 12},
		{"9223372036854775807", true, INT64_MAX},
		{"-9223372036854775808", true, INT64_MIN},
		{"abc", false, 0},
		{"-", false, 0},
		{" ", false, 0},
	};
	for (const Case& c : cases)
	{
		TxtRecordBuilder builder;
		builder.setValue ("v", c.text);
		int64_t number = 1234;
		EXPECT_EQ (builder.bytes ().intValue ("v", number), c.read) << c.text;
		EXPECT_EQ (number, c.number) << c.text;
	}

	// INT64_MIN needs the longest text of these, 20 characters with its sign, and INT64_MAX the
	// largest positive one; neither may lose a digit on the way.
	const int64_t written[] = {0, -1, INT64_MIN, INT64_MAX, 47809};
	for (int64_t n : written)
	{
		TxtRecordBuilder builder;
		builder.setIntValue ("n", n);
		int64_t number = 0;
		EXPECT_TRUE (builder.bytes ().intValue ("n", number));
		EXPECT_EQ (number, n);
	}
}

TEST (TxtRecord, SettingAKeyAgainReplacesItsValue)
{
	TxtRecordBuilder builder;
	builder.setValue ("name", "old");
	builder.setValue ("cat", "speaker");
	// Keys match without regard to case, so this replaces "name" and does not add a third entry.
	builder.setValue ("NAME", "new");
	TxtRecordReader txt = builder.bytes ();
	EXPECT_EQ (txt.count (), 2);
	EXPECT_EQ (valueOf (txt, "name"), "new");
	EXPECT_EQ (valueOf (txt, "cat"), "speaker");
	builder.setValue ("cat", nullptr);
	// The bytes are asked for again after the change, because the earlier reader carries its own
	// length and would not follow a record that shrinks.
	EXPECT_EQ (builder.bytes ().count (), 2);
	EXPECT_EQ (valueOf (builder.bytes (), "cat"), "<none>");
}

TEST (TxtRecord, ValueLengthCountsModulo256)
{
	struct Case
	{
		size_t length;
		const char* stored;
	};
	// The value's length is kept in eight bits: 256 becomes 0 and stores nothing, 257 becomes 1
	// and stores "x", and 300 becomes 44. Null stands for an expectation computed below.
	const Case cases[] = {{256, ""}, {257, "x"}, {300, nullptr}};
	for (const Case& c : cases)
	{
		TxtRecordBuilder builder;
		std::string text (c.length, 'x');
		ASSERT_TRUE (builder.setValue ("k", text.c_str ())) << c.length;
		std::string expected = c.stored ? c.stored : std::string (c.length % 256, 'x');
		// The 3 bytes are the length byte, "k" and "="; a value of 300 characters thus gives 3 +
		// 44 = 47.
		EXPECT_EQ (builder.bytes ().length, 3 + expected.size ()) << c.length;
		char key[kTxtKeySize], value[kTxtValueSize];
		ASSERT_TRUE (builder.bytes ().itemAt (0, key, value));
		EXPECT_EQ (std::string (value), expected.substr (0, 63));
	}
}

TEST (TxtRecord, RefusedValuesLeaveTheRecordUnchanged)
{
	TxtRecordBuilder builder;
	builder.setValue ("keep", "this");
	const std::string before = bytesOf (builder.bytes ());

	const std::string tooLongForOneString (252, 'x'); // "key=" + 252 bytes is 256
	// A key has to be non-empty printable ASCII without "=", since the first "=" ends the key on
	// reading. The last entry has bytes above 0x7F, which are negative where char is signed.
	const char* badKeys[] = {nullptr, "", "a=b", "tab\t", "del\x7f", "\xc3\xa9t\xc3\xa9"};
	for (const char* key : badKeys)
		EXPECT_FALSE (builder.setValue (key, "v")) << (key ? key : "<null>");
	EXPECT_FALSE (builder.setValue ("key", tooLongForOneString.c_str ()));
	// The size has to be checked before the old entry is removed, otherwise a refused replacement
	// would lose "this".
	EXPECT_FALSE (builder.setValue ("keep", tooLongForOneString.c_str ())) << "nor does it remove the earlier value";
	EXPECT_EQ (bytesOf (builder.bytes ()), before);
	// One character less in the key gives 3 + 252 = 255 bytes, the most that a one-byte length can
	// state.
	EXPECT_TRUE (builder.setValue ("ke", tooLongForOneString.c_str ())) << "255 bytes fit";
	EXPECT_TRUE (builder.setValue ("ke", nullptr));
	EXPECT_EQ (builder.bytes ().count (), 2);

	// Fill the 512-byte record; then nothing more fits, not even a replacement that grows.
	TxtRecordBuilder full;
	const std::string chunk (250, 'f'); // strings of 1 + 2 + 250 bytes
	EXPECT_TRUE (full.setValue ("a", chunk.c_str ()));
	EXPECT_TRUE (full.setValue ("b", chunk.c_str ()));
	// Two strings of 253 bytes leave 512 - 506 = 6 bytes. "c=1234" needs 7 with its length byte,
	// "c=123" needs exactly 6.
	EXPECT_FALSE (full.setValue ("c", "1234"));
	EXPECT_TRUE (full.setValue ("c", "123")) << "exactly 512 bytes fit";
	EXPECT_EQ (full.bytes ().length, 512);
	const std::string fullBytes = bytesOf (full.bytes ());
	// Even with the old string of 253 bytes taken out, the new one needs 254, one more than is
	// free.
	EXPECT_FALSE (full.setValue ("a", (chunk + "g").c_str ()));
	EXPECT_FALSE (full.setValue ("d", nullptr));
	EXPECT_EQ (bytesOf (full.bytes ()), fullBytes);
	// Room is judged with the old entry taken off, so a full record can still be changed as long
	// as it does not grow.
	EXPECT_TRUE (full.setValue ("a", "short")) << "a replacement that shrinks fits";
	EXPECT_EQ (valueOf (full.bytes (), "a"), "short");
	EXPECT_EQ (full.bytes ().count (), 3);
}

TEST (TxtRecord, MalformedRecordsReadAsEmptyAndNeverPastTheirEnd)
{
	struct Case
	{
		const char* name;
		std::vector<uint8_t> bytes;
	};
	// One bad length spoils the whole record: the last three cases begin with an intact "a=1", and
	// still neither the count nor a lookup may report it. In the last case the length says 6 but
	// only the 5 bytes of "name=" follow.
	const std::vector<Case> cases = {
		{"first length past the end", {9, 'n', 'a', 'm', 'e', '=', 'x'}},
		{"last length past the end", {3, 'a', '=', '1', 200, 'n', 'a', 'm', 'e', '='}},
		{"length byte alone at the end", {3, 'a', '=', '1', 1}},
		{"one missing byte", {3, 'a', '=', '1', 6, 'n', 'a', 'm', 'e', '='}},
	};
	for (const Case& c : cases)
	{
		// Exactly sized heap copies, so that a sanitizer build sees any read past them.
		std::vector<uint8_t> copy (c.bytes);
		TxtRecordReader txt {copy.data (), uint16_t (copy.size ())};
		EXPECT_EQ (txt.count (), 0) << c.name;
		char key[kTxtKeySize], value[kTxtValueSize];
		EXPECT_FALSE (txt.itemAt (0, key, value)) << c.name;
		EXPECT_EQ (valueOf (txt, "a"), "<none>") << c.name;
		EXPECT_EQ (valueOf (txt, "name"), "<none>") << c.name;
		int64_t number = 7;
		EXPECT_FALSE (txt.intValue ("a", number)) << c.name;
		EXPECT_EQ (number, 0);
	}

	// A default reader has no bytes behind it and has to act like an empty record.
	TxtRecordReader none;
	char key[kTxtKeySize], value[kTxtValueSize];
	EXPECT_EQ (none.count (), 0);
	EXPECT_FALSE (none.itemAt (0, key, value));
	EXPECT_EQ (valueOf (none, "a"), "<none>");
}

TEST (TxtRecord, ValuesMayHoldAnyBytes)
{
	// The first string is "bin=" plus the bytes 0, 0xFF and "=", 7 in all; the second is "eq==",
	// whose value is "=".
	const uint8_t bytes[] = {7, 'b', 'i', 'n', '=', 0, 0xFF, '=', 4, 'e', 'q', '=', '='};
	TxtRecordReader txt {bytes, sizeof (bytes)};
	EXPECT_EQ (txt.count (), 2);
	EXPECT_EQ (valueOf (txt, "eq"), "=") << "only the first \"=\" separates key and value";
	char text[kTxtValueSize] = {};
	EXPECT_TRUE (txt.value ("bin", text));
	// The value begins with a zero byte, so it looks empty as text although value() answers true.
	EXPECT_EQ (text[0], 0);
}

//************************************************************************************************
// DNS-SD replies
//************************************************************************************************

TEST (DnsSdReplies, ServiceTypeGivesWordFromSecondCharacterAndProtocol)
{
	char built[kTxtValueSize];
	std::snprintf (built, sizeof (built), "_%s._%s.", "kestrova-zqnet", "udp");
	// In both of these types "._tcp" begins after the first 63 characters, where it is not looked
	// for, so the protocol falls back to UDP.
	const std::string longType = "_" + std::string (70, 'w') + "._tcp.";
	const std::string tcpBeyond63 = "_w." + std::string (70, 'x') + "._tcp.";

	struct Case
	{
		const char* type;
		const char* word;
		int32_t protocol;
	};
	// The word runs from the second character to the next dot, and the first character is dropped
	// whatever it is: "._tcp." gives "_tcp". The protocol is TCP if "._tcp" is found and UDP in
	// the other cases, null and empty types included.
	const Case cases[] = {
		{"_kestrova-zqnet._tcp.", "kestrova-zqnet", kDnsSdProtocolTcp},
		{built, "kestrova-zqnet", kDnsSdProtocolUdp},
		{"_kestrova-zqnet._tcp.local.", "kestrova-zqnet", kDnsSdProtocolTcp},
		{"_http._tcp", "http", kDnsSdProtocolTcp},
		{"_a.b._tcp.", "a", kDnsSdProtocolTcp},
		{"_plain", "plain", kDnsSdProtocolUdp},
		{"._tcp.", "_tcp", kDnsSdProtocolTcp},
		{"_", "", kDnsSdProtocolUdp},
		{"", "", kDnsSdProtocolUdp},
		{nullptr, "", kDnsSdProtocolUdp},
		{longType.c_str (), "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww", kDnsSdProtocolUdp},
		{tcpBeyond63.c_str (), "w", kDnsSdProtocolUdp},
	};
	for (const Case& c : cases)
	{
		char word[kTxtValueSize + 1];
		// Guard byte just past the word buffer; it must survive the overlong types.
		word[kTxtValueSize] = '#';
		int32_t protocol = 0;
		DnsSdReplies::parseServiceType (word, protocol, c.type);
		const char* shown = c.type ? c.type : "<null>";
		EXPECT_STREQ (word, c.word) << shown;
		EXPECT_EQ (protocol, c.protocol) << shown;
		EXPECT_EQ (word[kTxtValueSize], '#') << shown;
	}
}

TEST (DnsSdReplies, BrowseReplyWithoutAddFlagReportsOneRemovalAndResolvesNothing)
{
	RecordingListener listener;
	// After the reference come the flags, the interface index and the error code, in the order of
	// the dns_sd.h browse callback. Flags of 0 lack the add bit, which means that the service has
	// gone, so the names in the reply are all there is to report.
	DnsSdReplies::browseReply (fakeRef (0x10), 0, 3, 0, "Stage Left", "_kestrova-zqnet._udp.", "local.",
	                           browseContext (listener));
	ASSERT_EQ (listener.calls.size (), 1u);
	const RecordingListener::Call& call = listener.calls[0];
	EXPECT_EQ (call.what, "removed");
	EXPECT_EQ (call.ref, fakeRef (0x10));
	EXPECT_EQ (call.word, "kestrova-zqnet");
	EXPECT_EQ (call.protocol, kDnsSdProtocolUdp);
	EXPECT_EQ (call.instanceName, "Stage Left");
}

TEST (DnsSdReplies, RepliesWithAnErrorAreIgnored)
{
	RecordingListener listener;
	DnsSdReplies::browseReply (fakeRef (1), 0, 0, kSomeError, "a", "_x._tcp.", "local.", browseContext (listener));
	DnsSdReplies::browseReply (fakeRef (1), DnsSdReplies::kFlagAdd, 0, kSomeError, "a", "_x._tcp.", "local.",
	                           browseContext (listener));
	// Holds the listener, the reference of the browse, and the instance name and type from its
	// reply.
	DnsSdReplies::ResolveContext context {&listener, fakeRef (1), "a", "_x._tcp."};
	DnsSdReplies::resolveReply (fakeRef (2), 0, 0, kSomeError, "a._x._tcp.local.", "host.local.", htons (80), 0,
	                            nullptr, &context);
	EXPECT_TRUE (listener.calls.empty ());

	// Without a listener there is nobody to tell.
	DnsSdReplies::browseReply (fakeRef (1), 0, 0, 0, "a", "_x._tcp.", "local.", nullptr);
	// With a listener, these calls would report a removal, a failed registration and a resolved
	// service, so the null context has to be noticed before it is used.
	DnsSdReplies::registerReply (fakeRef (1), 0, kSomeError, "a", "_x._tcp.", "local.", nullptr);
	DnsSdReplies::resolveReply (fakeRef (2), 0, 0, 0, "a", "h", 0, 0, nullptr, nullptr);
}

TEST (DnsSdReplies, ResolveReplyFillsEveryField)
{
	TxtRecordBuilder builder;
	builder.setValue ("name", "Stage Left");
	builder.setIntValue ("udp", 47809);
	TxtRecordReader txt = builder.bytes ();

	RecordingListener listener;
	// The context carries the browse's reference and instance name over to the resolve reply,
	// which has a reference of its own (0x30). It lives on the stack here, so resolveReply must
	// not free it.
	DnsSdReplies::ResolveContext context {&listener, fakeRef (0x20), "Stage Left (2)", "_kestrova-zqnet._tcp."};
	// The port arrives in network byte order and is reported in host order. In the full name
	// "\032" is the decimal escape of a space, which is why that name is unfit for display. The
	// port differs from the TXT number 47809 so that the two cannot be mixed up unnoticed.
	DnsSdReplies::resolveReply (fakeRef (0x30), 0, 3, 0, "Stage\\032Left\\032(2)._kestrova-zqnet._tcp.local.",
	                            "box.local.", htons (47810), txt.length, static_cast<const uint8_t*> (txt.bytes),
	                            &context);
	ASSERT_EQ (listener.calls.size (), 1u);
	const RecordingListener::Call& call = listener.calls[0];
	EXPECT_EQ (call.what, "resolved");
	EXPECT_EQ (call.ref, fakeRef (0x20)) << "the browse that found the service";
	EXPECT_EQ (call.word, "kestrova-zqnet");
	EXPECT_EQ (call.protocol, kDnsSdProtocolTcp);
	EXPECT_EQ (call.instanceName, "Stage Left (2)") << "the name of the browse reply, not the escaped full name";
	EXPECT_EQ (call.host, "box.local.");
	EXPECT_EQ (call.port, 47810);
	EXPECT_EQ (call.txtName, "Stage Left");
	EXPECT_EQ (call.txtUdp, 47809);
}

TEST (DnsSdReplies, RegisterReplyReportsTheRegisteredNameOrTheError)
{
	RecordingListener listener;
	// The daemon may rename a service whose name is taken, so the listener has to hear the name
	// from the reply and not the one it asked for.
	DnsSdReplies::registerReply (fakeRef (0x40), 0, 0, "Stage Left (2)", "_kestrova-zqnet._tcp.", "local.",
	                             registerContext (listener));
	DnsSdReplies::registerReply (fakeRef (0x41), 0, kSomeError, "Stage Left", "_kestrova-zqnet._tcp.", "local.",
	                             registerContext (listener));
	ASSERT_EQ (listener.calls.size (), 2u);
	EXPECT_EQ (listener.calls[0].what, "registered");
	EXPECT_EQ (listener.calls[0].ref, fakeRef (0x40));
	EXPECT_EQ (listener.calls[0].word, "kestrova-zqnet");
	EXPECT_EQ (listener.calls[0].protocol, kDnsSdProtocolTcp);
	EXPECT_EQ (listener.calls[0].instanceName, "Stage Left (2)");
	EXPECT_EQ (listener.calls[1].what, "failed");
	EXPECT_EQ (listener.calls[1].ref, fakeRef (0x41));
	EXPECT_EQ (listener.calls[1].errorCode, kSomeError);
}

//************************************************************************************************
// DNS-SD wrappers without a daemon
//************************************************************************************************

TEST (DnsSd, WithoutADaemonBrowseAndRegisterFailCleanly)
{
	if (daemonMayBeReachable ())
		GTEST_SKIP () << "a system message bus is present; a discovery daemon may answer";

	RecordingListener listener;
	DnsSdServiceInfo type;
	type.serviceWord = "kestrova-zqnet";
	type.protocol = kDnsSdProtocolTcp;
	// Starts non-null so that the check below proves that a failed call clears the reference.
	DnsSdServiceRef ref = fakeRef (1);
	EXPECT_FALSE (dnsSdBrowse (ref, type, &listener));
	EXPECT_EQ (ref, nullptr);

	TxtRecordBuilder builder;
	builder.setValue ("name", "Stage Left");
	TxtRecordReader txt = builder.bytes ();
	DnsSdServiceInfo service = type;
	service.instanceName = "Stage Left";
	service.port = 47810;
	// The service points at txt, which in turn points into the builder, so both have to live until
	// the call returns.
	service.txt = &txt;
	ref = fakeRef (1);
	EXPECT_FALSE (dnsSdRegister (ref, service, &listener));
	EXPECT_EQ (ref, nullptr);

	// An added service cannot be resolved either: nothing is reported and nothing waits.
	DnsSdReplies::browseReply (fakeRef (2), DnsSdReplies::kFlagAdd, 0, 0, "Stage Left", "_kestrova-zqnet._tcp.",
	                           "local.", browseContext (listener));
	EXPECT_TRUE (listener.calls.empty ());
}

TEST (DnsSd, NothingToProcessAnswersFalse)
{
	// This test does not skip itself, so the answer has to be true with or without a running
	// daemon.
	EXPECT_TRUE (dnsSdAvailable ());
	EXPECT_FALSE (dnsSdProcess (nullptr, 0));
	// Null entries are passed over, so a list of them counts as nothing to process.
	const DnsSdServiceRef none[] = {nullptr, nullptr};
	EXPECT_FALSE (dnsSdProcess (none, 0));
	EXPECT_FALSE (dnsSdProcess (none, 2));
	dnsSdRelease (nullptr);

	// The default service word is null, so no service type can be formed from it.
	DnsSdServiceInfo noWord;
	DnsSdServiceRef ref = fakeRef (1);
	EXPECT_FALSE (dnsSdBrowse (ref, noWord, nullptr));
	EXPECT_EQ (ref, nullptr);
	DnsSdServiceInfo hugeWord;
	// A shortened word would announce a different service type, so one of 80 characters is refused
	// outright.
	const std::string word (80, 'w');
	hugeWord.serviceWord = word.c_str ();
	EXPECT_FALSE (dnsSdRegister (ref, hugeWord, nullptr)) << "a service type that does not fit is not cut";
}
