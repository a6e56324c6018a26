// Base-64 through the transform streams, beside a plain C loop over the same
// bytes: encoding writes 4 MiB of bytes to a writing transform stream,
// decoding reads them back from a reading one.

#include "text/streams/DataTransformers.h"
#include "core/portable/RefCounted.h"

#include "BenchmarkStream.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// 4194304 bytes, which is one more than a multiple of three, so the encoded text ends in a group
// with two padding signs.
constexpr size_t kDataSize = 4 << 20;
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Made on the first call and kept for the whole run. The fixed seed gives the same bytes every
// time.
const std::string& data ()
{
	static std::string bytes;
	if (bytes.empty ())
	{
		std::mt19937_64 random (45);
		bytes.resize (kDataSize);
		for (char& c : bytes)
			c = char (random ());
	}
	return bytes;
}

/** The plain loop: three bytes to four symbols, padded at the end. */
size_t encodePlain (const uint8_t* in, size_t n, char* out)
{
	char* o = out;
	size_t i = 0;
	// Written as i + 3 <= n because n - 3 would wrap around for inputs shorter than three bytes.
	for (; i + 3 <= n; i += 3)
	{
		// Three bytes fill 24 bits, so the top symbol needs no mask. The bytes of "Man" (4D 61 6E)
		// give the indexes 19, 22, 5 and 46, which is TWFu.
		uint32_t v = uint32_t (in[i]) << 16 | uint32_t (in[i + 1]) << 8 | in[i + 2];
		*o++ = kAlphabet[v >> 18];
		*o++ = kAlphabet[(v >> 12) & 63];
		*o++ = kAlphabet[(v >> 6) & 63];
		*o++ = kAlphabet[v & 63];
	}
	if (i < n)
	{
		// One or two bytes are left and the missing ones count as zero bits: a single FF becomes
		// "/w==".
		uint32_t v = uint32_t (in[i]) << 16 | (i + 1 < n ? uint32_t (in[i + 1]) << 8 : 0);
		*o++ = kAlphabet[v >> 18];
		*o++ = kAlphabet[(v >> 12) & 63];
		*o++ = i + 1 < n ? kAlphabet[(v >> 6) & 63] : '=';
		*o++ = '=';
	}
	return size_t (o - out);
}

// Expects whole groups of four symbols and room in out for the decoded bytes; returns how many it
// wrote.
size_t decodePlain (const char* in, size_t n, uint8_t* out)
{
	// Static storage starts out as zeros, so the padding sign, which is not in the alphabet, adds
	// no bits to v.
	static uint8_t values[256];
	for (int i = 0; i < 64; i++)
		values[uint8_t (kAlphabet[i])] = uint8_t (i);
	uint8_t* o = out;
	for (size_t i = 0; i + 4 <= n; i += 4)
	{
		uint32_t v = uint32_t (values[uint8_t (in[i])]) << 18 | uint32_t (values[uint8_t (in[i + 1])]) << 12 |
		             uint32_t (values[uint8_t (in[i + 2])]) << 6 | values[uint8_t (in[i + 3])];
		*o++ = uint8_t (v >> 16);
		// Padding in the third place means the group holds one byte, padding only in the fourth
		// means two.
		if (in[i + 2] != '=')
			*o++ = uint8_t (v >> 8);
		if (in[i + 3] != '=')
			*o++ = uint8_t (v);
	}
	return size_t (o - out);
}

const std::string& encoded ()
{
	static std::string text;
	if (text.empty ())
	{
		// Rounds up to whole groups: 4 bytes would need (4 + 2) / 3 * 4 = 8 symbols. The second
		// resize sets the length actually written.
		text.resize ((kDataSize + 2) / 3 * 4);
		text.resize (encodePlain (reinterpret_cast<const uint8_t*> (data ().data ()), kDataSize, text.data ()));
	}
	return text;
}

void Base64EncodeStream (benchmark::State& state)
{
	const std::string& bytes = data ();
	for (auto _ : state)
	{
		auto* target = new BenchmarkStream;
		IDataTransformer* encoder = CreateDataTransformer (DataTransformerClass::kBase64, 1);
		IStream* stream = CreateTransformStream (target, encoder, true);
		// A chunk of 65536 bytes is not a multiple of three, so groups of three run across the
		// borders between writes.
		for (size_t at = 0; at < bytes.size (); at += 65536)
			stream->write (bytes.data () + at, int32_t (std::min<size_t> (65536, bytes.size () - at)));
		// The transform stream goes before the size is compared, so that what it writes at its end
		// is counted; target is still held here and stays readable.
		stream->release ();
		encoder->release ();
		if (target->written != encoded ().size ())
			state.SkipWithError ("wrong size");
		target->release ();
	}
	state.SetBytesProcessed (int64_t (state.iterations ()) * int64_t (bytes.size ()));
}

void Base64DecodeStream (benchmark::State& state)
{
	const std::string& text = encoded ();
	std::vector<char> buffer (65536);
	for (auto _ : state)
	{
		auto* source = new BenchmarkStream (&text);
		IDataTransformer* decoder = CreateDataTransformer (DataTransformerClass::kBase64, 0);
		IStream* stream = CreateTransformStream (source, decoder, false);
		size_t total = 0;
		// Zero ends the loop by itself. A negative result counts as true and needs the break,
		// after which the total no longer matches.
		while (int32_t n = stream->read (buffer.data (), int32_t (buffer.size ())))
		{
			if (n < 0)
				break;
			total += size_t (n);
		}
		stream->release ();
		decoder->release ();
		source->release ();
		if (total != kDataSize)
			state.SkipWithError ("wrong size");
	}
	state.SetBytesProcessed (int64_t (state.iterations ()) * int64_t (kDataSize));
}

void Base64EncodePlain (benchmark::State& state)
{
	const std::string& bytes = data ();
	std::string out (encoded ().size (), 0);
	for (auto _ : state)
		benchmark::DoNotOptimize (
			encodePlain (reinterpret_cast<const uint8_t*> (bytes.data ()), bytes.size (), out.data ()));
	state.SetBytesProcessed (int64_t (state.iterations ()) * int64_t (bytes.size ()));
}

void Base64DecodePlain (benchmark::State& state)
{
	const std::string& text = encoded ();
	// Exactly enough: 1398102 groups of three bytes less the two that the padding drops.
	std::vector<uint8_t> out (kDataSize);
	for (auto _ : state)
		benchmark::DoNotOptimize (decodePlain (text.data (), text.size (), out.data ()));
	state.SetBytesProcessed (int64_t (state.iterations ()) * int64_t (kDataSize));
}

} // namespace

BENCHMARK (Base64EncodeStream)->Unit (benchmark::kMillisecond);
BENCHMARK (Base64EncodePlain)->Unit (benchmark::kMillisecond);
BENCHMARK (Base64DecodeStream)->Unit (benchmark::kMillisecond);
BENCHMARK (Base64DecodePlain)->Unit (benchmark::kMillisecond);
