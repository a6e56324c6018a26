#include "json/RealFormat.h"

#include <bit>
#include <charconv>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// A real that is not whole is m * 2^-k with m odd, so its exact decimal form
// is m * 5^k / 10^k: all its digits come from one multiplication of m by a
// power of five kept in base 10^8. With every digit known, rounding to 50
// significant digits is exact, ties included. Values with a scale beyond the
// table (below about 1e-30) and whole numbers of 2^63 and more take the
// standard library's path, which gives the same text more slowly.

namespace Core {
namespace Text {
namespace Json {

namespace {

constexpr uint32_t kBase = 100000000; ///< eight digits a limb
constexpr int32_t kMaxScale = 150;    ///< the largest k whose 5^k is in the table
constexpr int32_t kMaxLimbs = 18;     ///< limbs of m * 5^k, with room to spare
constexpr int32_t kPrecision = 50;
constexpr int32_t kWrittenLimbs = 8; ///< limbs of a product written as digits
/** Room for the digits of either way (a whole part of sixteen and up to 64
    decimals, or 64 digits of a product), with zeros behind them for the
    fixed-length copies that take the significant digits. */
constexpr int32_t kDigitRoom = 160;

/** Multiplies the number in base 10^8 (length limbs, least significant
    first) by five; answers the new length. */
constexpr int32_t timesFive (uint32_t* power, int32_t length)
{
	uint64_t carry = 0;
	for (int32_t i = 0; i < length; i++)
	{
		uint64_t product = uint64_t (power[i]) * 5 + carry;
		power[i] = uint32_t (product % kBase);
		carry = product / kBase;
	}
	if (carry)
		power[length++] = uint32_t (carry);
	return length;
}

/** Counts the limbs of 5^0 ... 5^kMaxScale together. */
constexpr int32_t countPowerLimbs ()
{
	uint32_t power[kMaxLimbs] = {1};
	int32_t length = 1;
	int32_t total = 0;
	for (int32_t k = 0; k <= kMaxScale; k++)
	{
		total += length;
		length = timesFive (power, length);
	}
	return total;
}

constexpr int32_t kPowerLimbs = countPowerLimbs ();

/** 5^k in base 10^8, least significant limb first, for k = 0 ... kMaxScale:
    limbs[start[k]] up to limbs[start[k + 1]]. */
struct PowersOfFive
{
	uint16_t start[kMaxScale + 2] = {};
	uint32_t limbs[kPowerLimbs] = {};

	constexpr PowersOfFive ()
	{
		uint32_t power[kMaxLimbs] = {1};
		int32_t length = 1;
		int32_t next = 0;
		for (int32_t k = 0; k <= kMaxScale; k++)
		{
			start[k] = uint16_t (next);
			for (int32_t i = 0; i < length; i++)
				limbs[next++] = power[i];
			length = timesFive (power, length);
		}
		start[kMaxScale + 1] = uint16_t (next);
	}
};

constexpr PowersOfFive kPowersOfFive;

constexpr char kDigitPairs[] = "00010203040506070809"
							   "10111213141516171819"
							   "20212223242526272829"
							   "30313233343536373839"
							   "40414243444546474849"
							   "50515253545556575859"
							   "60616263646566676869"
							   "70717273747576777879"
							   "80818283848586878889"
							   "90919293949596979899";

constexpr uint32_t kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

/** The eight digits of n < 10^8 as text in a word (first digit in the lowest
    byte): two halves of four digits, each split into pairs, then each pair
    into digits, with all parts side by side in one 64-bit register. */
inline uint64_t eightDigits (uint32_t n)
{
	uint64_t merged = uint64_t (n / 10000) | (uint64_t (n % 10000) << 32);
	uint64_t hundreds = ((merged * 10486) >> 20) & 0x0000007f0000007full; // each half / 100
	uint64_t pairs = ((merged - 100 * hundreds) << 16) + hundreds;
	uint64_t tens = ((pairs * 103) >> 10) & 0x000f000f000f000full; // each pair / 10
	return ((pairs - 10 * tens) << 8) + tens + 0x3030303030303030ull;
}

#ifdef __SSE2__
/** Four copies of each of two numbers below 10^4 in the 16-bit lanes, times 4
    (for the precision of the divisions below): [h, l, 0...] -> [4h x4, 4l x4]. */
inline __m128i spreadHalves (__m128i halves)
{
	__m128i times4 = _mm_slli_epi16 (halves, 2);
	__m128i doubled = _mm_unpacklo_epi16 (times4, times4);
	return _mm_unpacklo_epi32 (doubled, doubled);
}

/** The digits (0 to 9) of the halves spread by spreadHalves: each lane
    divided by 1000, 100, 10 and 1 through two multiplications keeping the high
    half (exact below 10^4), less ten times its neighbour's quotient. */
inline __m128i halfDigits (__m128i spread)
{
	const __m128i kFactors = _mm_setr_epi16 (8389, 5243, 13108, -32768, 8389, 5243, 13108, -32768);
	const __m128i kShifts = _mm_setr_epi16 (1 << 7, 1 << 11, 1 << 13, -32768, 1 << 7, 1 << 11, 1 << 13, -32768);
	__m128i quotients = _mm_mulhi_epu16 (_mm_mulhi_epu16 (spread, kFactors), kShifts);
	__m128i tens = _mm_slli_epi64 (_mm_mullo_epi16 (quotients, _mm_set1_epi16 (10)), 16);
	return _mm_sub_epi16 (quotients, tens);
}
#endif

/** Writes the sixteen digits of a and b, each below 10^8, a first. */
inline void writeSixteenDigits (char* p, uint32_t a, uint32_t b)
{
#ifdef __SSE2__
	__m128i values = _mm_set_epi64x (int64_t (b), int64_t (a));
	// n / 10^4 as n * ceil (2^45 / 10^4) >> 45, in both 64-bit lanes at once.
	__m128i high = _mm_srli_epi64 (_mm_mul_epu32 (values, _mm_set1_epi32 (int32_t (3518437209u))), 45);
	__m128i low = _mm_sub_epi32 (values, _mm_mul_epu32 (high, _mm_set1_epi32 (10000)));
	__m128i first = halfDigits (spreadHalves (_mm_unpacklo_epi16 (high, low)));
	__m128i second = halfDigits (spreadHalves (_mm_unpackhi_epi16 (high, low)));
	__m128i text = _mm_add_epi8 (_mm_packus_epi16 (first, second), _mm_set1_epi8 ('0'));
	_mm_storeu_si128 (reinterpret_cast<__m128i*> (p), text);
#else
	uint64_t words[2] = {eightDigits (a), eightDigits (b)};
	std::memcpy (p, words, 16);
#endif
}

/** The number of decimal digits of 0 < n < 10^9. */
inline int32_t decimalLength (uint32_t n)
{
	int32_t guess = (std::bit_width (n) * 1233) >> 12;
	return guess + (n >= kPowersOfTen[guess]);
}

/** Writes the digits of n < 10^19 without leading zeros (at least one) and
    ".0" after them. */
char* writeWhole (char* p, uint64_t n)
{
	constexpr uint64_t kBaseSquared = uint64_t (kBase) * kBase;
	// 24 digits, ".0" and what a fixed-length copy of 32 bytes may take along.
	char digits[56] = {};
	uint64_t words[3] = {eightDigits (uint32_t (n / kBaseSquared)), eightDigits (uint32_t (n / kBase % kBase)),
	                     eightDigits (uint32_t (n % kBase))};
	std::memcpy (digits, words, 24);
	std::memcpy (digits + 24, ".0", 2);
	int32_t length = n >= kBaseSquared ? 16 + decimalLength (uint32_t (n / kBaseSquared))
	                 : n >= kBase      ? 8 + decimalLength (uint32_t (n / kBase))
	                 : n               ? decimalLength (uint32_t (n))
	                                   : 1;
	std::memcpy (p, digits + 24 - length, 32);
	return p + length + 2;
}

/** The digits of m / 2^scale (m odd, scale below 64): the whole part (below
    2^53) as sixteen digits, then the scale decimals, each sixteen of them
    taken from the fraction's bits times 10^16 in 128 bits, then zeros. Answers the first
    significant digit; digitCount tells how many there are. */
char* splitDigits (uint64_t m, int32_t scale, char* digits, int32_t& digitCount)
{
	constexpr uint64_t kSixteen = uint64_t (kBase) * kBase;
	const uint64_t whole = m >> scale;
	const uint64_t mask = (uint64_t (1) << scale) - 1;
	uint64_t fraction = m & mask;
	writeSixteenDigits (digits, uint32_t (whole / kBase), uint32_t (whole % kBase));
	// The fraction has exactly scale digits: zeros follow them.
	const int32_t chunks = (scale + 15) / 16;
	for (int32_t i = 0; i < chunks; i++)
	{
		const unsigned __int128 product = static_cast<unsigned __int128> (fraction) * kSixteen;
		const uint64_t chunk = uint64_t (product >> scale);
		fraction = uint64_t (product) & mask;
		writeSixteenDigits (digits + 16 * (i + 1), uint32_t (chunk / kBase), uint32_t (chunk % kBase));
	}
	std::memset (digits + 16 * (chunks + 1), '0', size_t (kDigitRoom - 16 * (chunks + 1)));
	if (whole != 0)
	{
		const int32_t wholeLength =
			whole >= kBase ? 8 + decimalLength (uint32_t (whole / kBase)) : decimalLength (uint32_t (whole));
		digitCount = wholeLength + scale;
		return digits + 16 - wholeLength;
	}
	// Below one: the value is at least 2^-63, so fewer than 19 zeros lead.
	int32_t zeros = 0;
	while (digits[16 + zeros] == '0')
		zeros++;
	digitCount = scale - zeros;
	return digits + 16 + zeros;
}

/** The digits of m * 5^scale, the exact decimal digits of m / 2^scale (m
    odd), for any scale up to kMaxScale. Answers the first digit; digitCount
    tells how many there are. */
char* productDigits (uint64_t m, int32_t scale, char* digits, int32_t& digitCount)
{
	const uint32_t* five = kPowersOfFive.limbs + kPowersOfFive.start[scale];
	int32_t fiveLength = kPowersOfFive.start[scale + 1] - kPowersOfFive.start[scale];
	uint64_t low = m % kBase;
	uint64_t high = m / kBase; // below 2^53 / 10^8, so each sum stays below 2^64
	// Zero limbs below the number let the digits below always be eight limbs.
	uint32_t store[kWrittenLimbs - 1 + kMaxLimbs];
	for (int32_t i = 0; i < kWrittenLimbs - 1; i++)
		store[i] = 0;
	uint32_t* limbs = store + kWrittenLimbs - 1;
	// Each column's sum splits into a limb and a carry of at most 2 * 10^8, all
	// at once; only the small carries are then added along.
	uint32_t quotients[kMaxLimbs];
	for (int32_t i = 0; i <= fiveLength; i++)
	{
		uint64_t sum = (i < fiveLength ? low * five[i] : 0) + (i > 0 ? high * five[i - 1] : 0);
		quotients[i] = uint32_t (sum / kBase);
		limbs[i] = uint32_t (sum % kBase);
	}
	uint32_t carry = 0;
	for (int32_t i = 1; i <= fiveLength; i++)
	{
		uint32_t sum = limbs[i] + quotients[i - 1] + carry;
		carry = (sum >= kBase) + (sum >= 2 * kBase);
		limbs[i] = sum - carry * kBase;
	}
	limbs[fiveLength + 1] = quotients[fiveLength] + carry;
	// m * 5^k is at least 5^k: of the two limbs above 5^k's, zero, one or both are used.
	int32_t length = fiveLength + (limbs[fiveLength] | limbs[fiveLength + 1] ? 1 : 0) + (limbs[fiveLength + 1] ? 1 : 0);

	// The top 57 to 64 digits: eight limbs from the top, with zero limbs below
	// the number when it has fewer, and zeros after them.
	const uint32_t* top = limbs + length - 1;
	for (int32_t i = 0; i < kWrittenLimbs; i += 2)
		writeSixteenDigits (digits + 8 * i, top[-i], top[-i - 1]);
	std::memset (digits + 8 * kWrittenLimbs, '0', kDigitRoom - 8 * kWrittenLimbs);
	int32_t topLength = decimalLength (*top);
	digitCount = topLength + 8 * (length - 1);
	return digits + 8 - topLength;
}

int32_t formatWithLibrary (double value, char* text, bool whole)
{
	constexpr int32_t kMaxText = 400;
	std::to_chars_result result =
		whole ? std::to_chars (text, text + kMaxText, value, std::chars_format::fixed, 1)
			  : std::to_chars (text, text + kMaxText, value, std::chars_format::general, kPrecision);
	return int32_t (result.ptr - text);
}

} // namespace

int32_t formatReal (double value, char* text)
{
	uint64_t bits = std::bit_cast<uint64_t> (value);
	uint32_t biasedExponent = uint32_t (bits >> 52) & 0x7ff;
	uint64_t mantissa = bits & ((uint64_t (1) << 52) - 1);
	if (biasedExponent == 0x7ff)
	{
		std::memcpy (text, "null", 4);
		return 4;
	}
	char* p = text;
	if (bits >> 63)
		*p++ = '-';

	// value = m * 2^exponent; a whole number when no bit of m lies below the point.
	int32_t exponent = biasedExponent ? int32_t (biasedExponent) - 1075 : -1074;
	uint64_t m = biasedExponent ? mantissa | (uint64_t (1) << 52) : mantissa;
	int32_t trailingZeros = m ? std::countr_zero (m) : 64;
	if (m == 0 || exponent + trailingZeros >= 0)
	{
		if (biasedExponent >= 1023 + 63)
			return formatWithLibrary (value, text, true);
		uint64_t whole = m == 0 ? 0 : exponent >= 0 ? m << exponent : m >> -exponent;
		return int32_t (writeWhole (p, whole) - text);
	}
	m >>= trailingZeros;
	int32_t scale = -(exponent + trailingZeros); // value = m / 2^scale, m odd
	if (scale > kMaxScale)
		return formatWithLibrary (value, text, false);

	// The exact digits, the first at first, then zeros far enough for the
	// copies below.
	char digits[kDigitRoom];
	int32_t digitCount;
	char* first =
		scale < 64 ? splitDigits (m, scale, digits, digitCount) : productDigits (m, scale, digits, digitCount);
	int32_t decimalExponent = digitCount - scale - 1; // of the first digit

	// Round half to even to 50 digits. The last digit is a 5 (m is odd): with
	// 51 digits a 5 in the 51st place is a tie, with more it is above half.
	// With 50 or fewer the 51st place holds a padding zero.
	char next = first[kPrecision];
	bool up = (next > '5') | ((next == '5') & ((digitCount > kPrecision + 1) | (first[kPrecision - 1] & 1)));
	int32_t count = digitCount < kPrecision ? digitCount : kPrecision;
	if (up && first[kPrecision - 1] == '9')
	{
		int32_t i = kPrecision - 1;
		while (i >= 0 && first[i] == '9')
			first[i--] = '0';
		if (i >= 0)
			first[i]++;
		else
		{
			first[0] = '1';
			decimalExponent++;
		}
	}
	else
		first[kPrecision - 1] += char (up);
	while (count > 1 && first[count - 1] == '0')
		count--;

	// The significant digits are copied 64 bytes at a time (the text has room
	// for 400): fewer than 17 before the point, at most 50 in all.
	if (decimalExponent < -4)
	{
		p[0] = first[0];
		p[1] = '.';
		std::memcpy (p + 2, first + 1, 64);
		p += count > 1 ? count + 1 : 1;
		int32_t magnitude = -decimalExponent;
		std::memcpy (p, "e-", 2);
		p += 2;
		if (magnitude >= 100)
		{
			*p++ = char ('0' + magnitude / 100);
			magnitude %= 100;
		}
		std::memcpy (p, kDigitPairs + 2 * magnitude, 2);
		return int32_t (p + 2 - text);
	}
	if (decimalExponent < 0)
	{
		std::memcpy (p, "0.000000", 8);
		p += 1 - decimalExponent;
		std::memcpy (p, first, 64);
		return int32_t (p + count - text);
	}
	int32_t integerDigits = decimalExponent + 1;
	std::memcpy (p, first, 16);
	if (count <= integerDigits) // not reached by a real that is not whole
	{
		std::memset (p + count, '0', size_t (integerDigits - count));
		return int32_t (p + integerDigits - text);
	}
	p += integerDigits;
	*p++ = '.';
	std::memcpy (p, first + integerDigits, 64);
	return int32_t (p + count - integerDigits - text);
}

} // namespace Json
} // namespace Text
} // namespace Core
