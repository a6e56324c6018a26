/*
 * Compares the exact text the JSON writer produces with what is expected. Input is spelled as
 * event listings, built with line () and replayed by writeJson () into an in-memory stream, with a
 * flush before the text is taken. The round trip hands that text to parseJson () and expects the
 * starting listing back. The last two tests build the writer themselves to watch when its bytes
 * reach the stream.
 */
#include "JsonTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace JsonTestSupport;
using EventListing::floatBits;

namespace {

const std::string kExample = "{ -\n" + line ("i", "a", "1") + line ("[", "d") + line ("i", "", "1") +
                             line ("i", "", "2") + line ("]", "d") + "} -\n";

std::string valueInArray (const std::string& valueLine, bool compact = true)
{
	return writeJson ("[ -\n" + valueLine + "] -\n", compact);
}

} // namespace

TEST (JsonWriter, WritesTheDocumentIndentedAndCompact)
{
	// Indented, a container under a key opens on its own line, so "d": is followed by a space and
	// a line break. Compact drops the breaks but keeps that space.
	EXPECT_EQ (writeJson (kExample), "{\n\t\"a\": 1,\n\t\"d\": \n\t[\n\t\t1,\n\t\t2\n\t]\n}");
	EXPECT_EQ (writeJson (kExample, true), "{\"a\": 1,\"d\": [1,2]}");
}

TEST (JsonWriter, EmptyContainers)
{
	EXPECT_EQ (writeJson ("{ -\n} -\n"), "{\n\n}");
	EXPECT_EQ (writeJson ("[ -\n] -\n", true), "[]");
	EXPECT_EQ (
		writeJson ("{ -\n" + line ("{", "o") + line ("}", "o") + line ("[", "") + line ("]", "") + "} -\n", true),
		"{\"o\": {},\"\": []}");
}

TEST (JsonWriter, RealsKeepOneDecimalWhenWholeAndAllDigitsOtherwise)
{
	// Reals carry up to 50 significant digits with trailing zeros cut: the 50th digit of the
	// double 0.1 is 0, so 49 are left. JSON has no NaN or infinity, hence null.
	struct
	{
		double value;
		const char* text;
	} cases[] = {
		{5., "5.0"},
		{-3., "-3.0"},
		{0., "0.0"},
		{-0., "-0.0"},
		{0.5, "0.5"},
		{0.1, "0.1000000000000000055511151231257827021181583404541"},
		{-2.75, "-2.75"},
		{1e20, "100000000000000000000.0"},
		{1e-5, "1.0000000000000000818030539140313095458623138256371e-05"},
		{std::numeric_limits<double>::quiet_NaN (), "null"},
		{std::numeric_limits<double>::infinity (), "null"},
		{-std::numeric_limits<double>::infinity (), "null"},
	};
	for (auto& c : cases)
		EXPECT_EQ (valueInArray (line ("f", "", floatBits (c.value))), std::string ("[") + c.text + "]") << c.text;

	// Whole numbers of 1e61 and more keep every digit.
	std::string big = valueInArray (line ("f", "", floatBits (1.7976931348623157e308)));
	// Two brackets, the 309 digits of the largest double, and ".0".
	EXPECT_EQ (big.size (), 2 + 309 + 2u);
	EXPECT_EQ (big.substr (0, 8), "[1797693");
	EXPECT_EQ (big.substr (big.size () - 3), ".0]");
}

TEST (JsonWriter, IntegersBooleansAndNull)
{
	EXPECT_EQ (writeJson ("[ -\n" + line ("i", "", "-9223372036854775808") + line ("i", "", "9223372036854775807") +
	                          line ("b", "", "1") + line ("b", "", "0") + line ("n", "") + "] -\n",
	                      true),
	           "[-9223372036854775808,9223372036854775807,true,false,null]");
}

TEST (JsonWriter, TextsAndKeysAreEscapedAlike)
{
	const std::string nasty = "q\"b\\s/\b\f\n\r\t\x01\x1f\x7f\xc3\xa9";
	// The literal is split because a raw string would keep \x7f as four characters. That byte and
	// the UTF-8 ones pass unescaped.
	const std::string escaped = R"(q\"b\\s/\b\f\n\r\t\u0001\u001f)"
								"\x7f\xc3\xa9";
	EXPECT_EQ (writeJson ("{ -\n" + line ("s", nasty.c_str (), EventListing::hex (nasty.c_str ())) + "} -\n", true),
	           "{\"" + escaped + "\": \"" + escaped + "\"}");
	EXPECT_EQ (writeJson ("{ -\n" + line ("[", "a\"b") + line ("]", "a\"b") + "} -\n", true), "{\"a\\\"b\": []}");
}

TEST (JsonWriter, EmptyKeysInsideObjectsAreWritten)
{
	EXPECT_EQ (writeJson ("{ -\n" + line ("i", "", "1") + line ("{", "") + line ("}", "") + "} -\n"),
	           "{\n\t\"\": 1,\n\t\"\": \n\t{\n\n\t}\n}");
	// In arrays and at the root there is no key.
	EXPECT_EQ (
		writeJson ("[ -\n" + line ("{", "") + line ("s", "", "78") + line ("}", "") + line ("i", "", "2") + "] -\n",
	               true),
		"[{\"\": \"x\"},2]");
}

TEST (JsonWriter, EverythingWrittenReadsBackTheSame)
{
	for (uint32_t seed = 1; seed <= 200; seed++)
	{
		std::string listing = EventListing::TreeGenerator (seed).generate (seed % 3 != 0);
		for (bool compact : {false, true})
		{
			ParseResult result = parseJson (writeJson (listing, compact));
			EXPECT_TRUE (result.ok) << seed;
			// Listings hold reals as bits, so the written digits must identify each double
			// exactly.
			EXPECT_EQ (result.listing, listing) << seed;
		}
	}
}

TEST (JsonWriter, HoldsBytesBackUntil4096OrTheEnd)
{
	AutoPtr<MemoryTestStream> stream (new MemoryTestStream);
	Core::IO::StreamAdapter adapter (stream);
	Core::Text::Json::Writer writer (&adapter);
	writer.setCompact (true);
	writer.startArray ("", 0);
	std::string text (4000, 'x');
	writer.setString ("", text.c_str (), 0);
	// The bracket, 4000 letters and two quotes make 4003 bytes, still below 4096.
	EXPECT_EQ (stream->writeCalls, 0);
	writer.setString ("", text.c_str (), 0);
	// The comma and second text bring the total to 8006 bytes: one block of 4096 goes out, 3910
	// wait for flush ().
	EXPECT_EQ (stream->writeCalls, 1);
	EXPECT_EQ (stream->data.size (), 4096u);
	writer.endArray ("", 0);
	EXPECT_TRUE (writer.flush ());
	EXPECT_EQ (stream->data.size (), 2 + 2 * 4002 + 1u);
}

TEST (JsonWriter, StopsOnceTheStreamRefuses)
{
	AutoPtr<MemoryTestStream> stream (new MemoryTestStream);
	stream->writeLimit = 100;
	Core::IO::StreamAdapter adapter (stream);
	Core::Text::Json::Writer writer (&adapter);
	writer.startArray ("", 0);
	std::string text (5000, 'x');
	// The stream takes only 100 bytes of the block, and that short count fails the call.
	EXPECT_FALSE (writer.setString ("", text.c_str (), 0));
	EXPECT_FALSE (writer.setString ("", text.c_str (), 0));
	EXPECT_FALSE (writer.flush ());
	// Still one call: after the refusal, neither the second text nor flush () tried the stream
	// again.
	EXPECT_EQ (stream->writeCalls, 1);
}
