/*
 * Keeps UTF-16 text in a growable, reference-counted store and uses ICU for case mapping, folding
 * and comparison. A store made with a capacity has its units in its own allocation; the first
 * growth past that moves them to a separate one, and unitsInBlock tells the destructor which case
 * it has. Edits that need more room go through reserve before they touch the units. Results built
 * aside, such as case mappings and replacements, come back through replaceAll. Lengths and indexes
 * count UTF-16 units, not characters.
 */
#include "platform/strings/PlatformString.h"

#include "core/portable/CoreMemory.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <cstring>
#include <new>
#include <vector>

namespace {

// Units of one store at most, so that its byte size fits the allocator's 32 bits.
constexpr int32_t kMaxUnits = 0x3FFFFFF0;

// Raw bytes for the shared empty string, so no destructor runs for it at exit.
struct ConstantEmpty
{
	alignas (PlatformString) unsigned char storage[64];
};

// Brings an index into 0 to length; length itself stays, since it means the end of the text.
int32_t clampIndex (int32_t index, int32_t length)
{
	return index < 0 ? 0 : (index > length ? length : index);
}

/** Length of the match of pattern at index i of text, or -1. */
int32_t matchAt (const uchar* text, int32_t length, int32_t i, const uchar* pattern, int32_t patternLength,
                 bool ignoreCase)
{
	if (!ignoreCase)
	{
		if (patternLength > length - i)
			return -1;
		return std::memcmp (text + i, pattern, size_t (patternLength) * sizeof (uchar)) == 0 ? patternLength : -1;
	}
	// Both texts are walked by code point so that surrogate pairs are folded whole. Each code
	// point folds to a single one here, so a sharp s does not match "ss", though the two are equal
	// under comparisonKey's full folding.
	int32_t t = i;
	int32_t p = 0;
	while (p < patternLength)
	{
		if (t >= length)
			return -1;
		UChar32 c1, c2;
		U16_NEXT (text, t, length, c1);
		U16_NEXT (pattern, p, patternLength, c2);
		if (c1 != c2 && u_foldCase (c1, U_FOLD_CASE_DEFAULT) != u_foldCase (c2, U_FOLD_CASE_DEFAULT))
			return -1;
	}
	return t - i;
}

/** The text brought to the form in which the comparison flags compare it. */
std::vector<UChar> comparisonKey (const uchar* units, int32_t length, int32_t flags)
{
	std::vector<UChar> key (units, units + length);
	UErrorCode status = U_ZERO_ERROR;
	if (flags & kIgnoreDiacritics)
	{
		const UNormalizer2* nfd = unorm2_getNFDInstance (&status);
		if (U_SUCCESS (status))
		{
			// The first call has no room and only measures. It leaves an overflow status, which
			// must be cleared because ICU functions do nothing when entered with a failure.
			int32_t needed = unorm2_normalize (nfd, key.data (), int32_t (key.size ()), nullptr, 0, &status);
			std::vector<UChar> decomposed (size_t (needed) + 1);
			status = U_ZERO_ERROR;
			unorm2_normalize (nfd, key.data (), int32_t (key.size ()), decomposed.data (), needed + 1, &status);
			if (U_SUCCESS (status))
			{
				key.clear ();
				for (int32_t i = 0; i < needed;)
				{
					int32_t start = i;
					UChar32 c;
					U16_NEXT (decomposed.data (), i, needed, c);
					// An e with acute decomposes to e and U+0301; dropping the mark leaves the
					// plain e.
					if (u_charType (c) != U_NON_SPACING_MARK)
						key.insert (key.end (), decomposed.begin () + start, decomposed.begin () + i);
				}
			}
		}
	}
	if (flags & kIgnoreCase)
	{
		status = U_ZERO_ERROR;
		// Measured first as well, because full folding can lengthen the text, as when a sharp s
		// becomes "ss".
		int32_t needed = u_strFoldCase (nullptr, 0, key.data (), int32_t (key.size ()), U_FOLD_CASE_DEFAULT, &status);
		std::vector<UChar> folded (size_t (needed) + 1);
		status = U_ZERO_ERROR;
		u_strFoldCase (folded.data (), needed + 1, key.data (), int32_t (key.size ()), U_FOLD_CASE_DEFAULT, &status);
		if (U_SUCCESS (status))
			key.assign (folded.begin (), folded.begin () + needed);
	}
	return key;
}

} // namespace

// The string store and ICU agree on the unit type.
static_assert (sizeof (uchar) == sizeof (UChar), "UTF-16 unit size");

PlatformString* PlatformString::create ()
{
	// Construction in memAlloc memory pairs with release, which runs the destructor by hand and
	// then calls memFree.
	void* block = Core::memAlloc (sizeof (PlatformString));
	return block ? new (block) PlatformString : nullptr;
}

PlatformString* PlatformString::create (const uchar* units, int32_t n)
{
	PlatformString* string = createWithCapacity (n);
	// With null units the string comes back empty but keeps its capacity of n.
	if (string && n > 0 && units)
	{
		std::memcpy (string->data, units, size_t (n) * sizeof (uchar));
		string->count = n;
	}
	return string;
}

PlatformString* PlatformString::createWithCapacity (int32_t n)
{
	if (n <= 0)
		return create ();
	if (n > kMaxUnits)
		return nullptr;
	// One block for the store and its units: most texts are made once and
	// never grow, so they cost one allocation instead of two.
	constexpr size_t kHeader = (sizeof (PlatformString) + 15) & ~size_t (15);
	// The header is rounded up to a multiple of 16, so a store of 40 bytes would put its units at
	// offset 48.
	void* block = Core::memAlloc (uint32_t (kHeader + size_t (n) * sizeof (uchar)));
	if (block == nullptr)
		return nullptr;
	auto* string = new (block) PlatformString;
	string->data = reinterpret_cast<uchar*> (static_cast<char*> (block) + kHeader);
	string->capacity = n;
	string->unitsInBlock = true;
	return string;
}

PlatformString* PlatformString::getConstantEmpty ()
{
	// The first call builds the object; the language makes other threads wait for that
	// initialization.
	static PlatformString* constant = [] {
		static ConstantEmpty storage;
		static_assert (sizeof (PlatformString) <= sizeof (storage.storage), "storage size");
		PlatformString* string = new (storage.storage) PlatformString;
		string->isConstant = true;
		return string;
	}();
	return constant;
}

PlatformString::~PlatformString ()
{
	// Units inside the store's block go away with it; data then points into the middle of an
	// allocation and must not be freed by itself.
	if (!unitsInBlock)
		Core::memFree (data);
}

int32_t PlatformString::retain ()
{
	// The shared empty string is not counted, so no number of releases can destroy it.
	if (isConstant)
		return 1;
	return __atomic_add_fetch (&refCount, 1, __ATOMIC_SEQ_CST);
}

int32_t PlatformString::release ()
{
	if (isConstant)
		return 1;
	int32_t result = __atomic_sub_fetch (&refCount, 1, __ATOMIC_SEQ_CST);
	if (result == 0)
	{
		this->~PlatformString ();
		Core::memFree (this);
	}
	return result;
}

bool PlatformString::reserve (int32_t needed)
{
	if (needed <= capacity)
		return true;
	if (needed > kMaxUnits || isConstant)
		return false;
	// Growth is by half, with 16 units at least: capacity 100 with 101 needed becomes 150. The cap
	// below cannot fall short of needed, which was checked against the same limit.
	int64_t grown = int64_t (capacity) + capacity / 2;
	int64_t newCapacity = grown > needed ? grown : needed;
	if (newCapacity < 16)
		newCapacity = 16;
	if (newCapacity > kMaxUnits)
		newCapacity = kMaxUnits;
	const uint32_t bytes = uint32_t (newCapacity * int64_t (sizeof (uchar)));
	void* block;
	if (unitsInBlock)
	{
		// The units leave the store's block for one of their own.
		block = Core::memAlloc (bytes);
		// The old units are copied but not freed, since the store itself lives in that block.
		if (block && count > 0)
			std::memcpy (block, data, size_t (count) * sizeof (uchar));
	}
	else
		block = Core::memRealloc (data, bytes);
	if (block == nullptr)
		return false;
	// The fields change only once the new block exists, so a failed growth leaves them as they
	// were. After a success, pointers taken earlier into the units are stale.
	unitsInBlock = false;
	data = static_cast<uchar*> (block);
	capacity = int32_t (newCapacity);
	return true;
}

bool PlatformString::append (const uchar* units, int32_t n)
{
	return insert (count, units, n);
}

bool PlatformString::insert (int32_t index, const uchar* units, int32_t n)
{
	if (units == nullptr || n <= 0)
		return true;
	// Compared by subtraction, because count + n could overflow before the test.
	if (n > kMaxUnits - count)
		return false;
	// The units may lie inside this store: copy them before it moves.
	std::vector<uchar> own;
	if (data && units >= data && units < data + capacity)
	{
		own.assign (units, units + n);
		units = own.data ();
	}
	if (!reserve (count + n))
		return false;
	index = clampIndex (index, count);
	// The tail moves up before the gap is filled, with memmove as the ranges may overlap: two
	// units put at index 1 of "abcd" first send "bcd" to index 3.
	std::memmove (data + index + n, data + index, size_t (count - index) * sizeof (uchar));
	std::memcpy (data + index, units, size_t (n) * sizeof (uchar));
	count += n;
	return true;
}

bool PlatformString::appendWidened (const uint8_t* bytes, int32_t n)
{
	if (bytes == nullptr || n <= 0)
		return true;
	if (n > kMaxUnits - count || !reserve (count + n))
		return false;
	// Each byte becomes the unit of the same value, which suits ASCII and Latin-1; UTF-8 sequences
	// are not decoded.
	for (int32_t i = 0; i < n; i++)
		data[count + i] = bytes[i];
	count += n;
	return true;
}

uchar* PlatformString::reserveUnits (int32_t n)
{
	if (n < 0 || n > kMaxUnits - count || !reserve (count + n))
		return nullptr;
	// Hands out the room behind the text without changing count. The pointer holds only until the
	// store grows again.
	return data + count;
}

void PlatformString::remove (int32_t index, int32_t n)
{
	index = clampIndex (index, count);
	// Cuts n to what follows index: with 10 units, index 8 and n 5, two are removed.
	if (n > count - index)
		n = count - index;
	if (n <= 0)
		return;
	std::memmove (data + index, data + index + n, size_t (count - index - n) * sizeof (uchar));
	count -= n;
}

void PlatformString::truncate (int32_t newLength)
{
	if (newLength >= 0 && newLength < count)
		count = newLength;
}

bool PlatformString::assign (const uchar* units, int32_t n)
{
	return replaceAll (units, n);
}

bool PlatformString::replaceAll (const uchar* units, int32_t n)
{
	if (n < 0)
		n = 0;
	// A source inside this store needs no new room, and memmove copes with the overlap, so a
	// string can be set to a part of itself.
	if (data && units >= data && units < data + capacity)
	{
		std::memmove (data, units, size_t (n) * sizeof (uchar));
		count = n;
		return true;
	}
	if (!reserve (n))
		return false;
	if (n > 0)
		std::memcpy (data, units, size_t (n) * sizeof (uchar));
	count = n;
	return true;
}

void PlatformString::trimWhitespace ()
{
	// Narrows the range from both ends by whole code points. In a text of white space alone, start
	// reaches count, the second loop does not run and the length becomes 0.
	int32_t start = 0;
	while (start < count)
	{
		int32_t next = start;
		UChar32 c;
		U16_NEXT (data, next, count, c);
		if (!u_isUWhiteSpace (c))
			break;
		start = next;
	}
	int32_t end = count;
	while (end > start)
	{
		int32_t previous = end;
		UChar32 c;
		U16_PREV (data, start, previous, c);
		if (!u_isUWhiteSpace (c))
			break;
		end = previous;
	}
	if (start > 0)
		std::memmove (data, data + start, size_t (end - start) * sizeof (uchar));
	count = end - start;
}

namespace {

using CaseFunction = int32_t (*) (UChar*, int32_t, const UChar*, int32_t, const char*, UErrorCode*);

// Fits u_strToTitle to the CaseFunction signature; the null break iterator makes ICU use its own
// to find the words.
int32_t titleCase (UChar* dest, int32_t capacity, const UChar* src, int32_t length, const char* locale,
                   UErrorCode* status)
{
	return u_strToTitle (dest, capacity, src, length, nullptr, locale, status);
}

} // namespace

// Maps in two passes, measuring and then writing, because the length can change: a sharp s in
// upper case is "SS". The string is replaced only after ICU has succeeded, so a failed mapping
// leaves it as it was.
static bool mapCase (PlatformString& string, CaseFunction function,
                     bool (*assign) (PlatformString&, const UChar*, int32_t))
{
	if (string.length () == 0)
		return true;
	UErrorCode status = U_ZERO_ERROR;
	const UChar* source = reinterpret_cast<const UChar*> (string.units ());
	int32_t needed = function (nullptr, 0, source, string.length (), "", &status);
	// Overflow is the expected status of the measuring call; other failures end the mapping.
	if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE (status))
		return false;
	std::vector<UChar> mapped (size_t (needed) + 1);
	status = U_ZERO_ERROR;
	function (mapped.data (), needed + 1, source, string.length (), "", &status);
	if (U_FAILURE (status))
		return false;
	return assign (string, mapped.data (), needed);
}

// Lets mapCase hand its result to replaceAll, converting from ICU's unit type on the way.
struct PlatformStringAccess
{
	static bool assign (PlatformString& string, const UChar* units, int32_t n)
	{
		return string.replaceAll (reinterpret_cast<const uchar*> (units), n);
	}
};

bool PlatformString::toUppercase ()
{
	return mapCase (*this, u_strToUpper, PlatformStringAccess::assign);
}

bool PlatformString::toLowercase ()
{
	return mapCase (*this, u_strToLower, PlatformStringAccess::assign);
}

bool PlatformString::capitalize ()
{
	return mapCase (*this, titleCase, PlatformStringAccess::assign);
}

int32_t PlatformString::compare (const uchar* a, int32_t aLength, const uchar* b, int32_t bLength, int32_t flags)
{
	// The last argument of u_strCompare asks for code point order, in which characters above
	// U+FFFF sort after all others; plain unit order would put their surrogates before U+E000.
	int32_t result;
	if (flags & (kIgnoreCase | kIgnoreDiacritics))
	{
		std::vector<UChar> keyA = comparisonKey (a, aLength, flags);
		std::vector<UChar> keyB = comparisonKey (b, bLength, flags);
		result = u_strCompare (keyA.data (), int32_t (keyA.size ()), keyB.data (), int32_t (keyB.size ()), true);
	}
	else
		result = u_strCompare (reinterpret_cast<const UChar*> (a), aLength, reinterpret_cast<const UChar*> (b), bLength,
		                       true);
	return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// Answers the unit index of the first match, or of the last when searching backwards, and -1 for
// none or an empty pattern. kIgnoreDiacritics has no effect here.
int32_t PlatformString::find (const uchar* pattern, int32_t patternLength, int32_t flags) const
{
	if (pattern == nullptr || patternLength <= 0 || count == 0)
		return -1;
	bool ignoreCase = (flags & kIgnoreCase) != 0;
	if (flags & kSearchBackwards)
	{
		for (int32_t i = count - 1; i >= 0; i--)
			if (matchAt (data, count, i, pattern, patternLength, ignoreCase) >= 0)
				return i;
		return -1;
	}
	for (int32_t i = 0; i < count; i++)
		if (matchAt (data, count, i, pattern, patternLength, ignoreCase) >= 0)
			return i;
	return -1;
}

int32_t PlatformString::replace (const uchar* pattern, int32_t patternLength, const uchar* replacement,
                                 int32_t replacementLength, int32_t flags)
{
	if (pattern == nullptr || patternLength <= 0 || count == 0)
		return 0;
	bool ignoreCase = (flags & kIgnoreCase) != 0;
	if (replacement == nullptr)
		replacementLength = 0;

	// Collect the occurrences (start, length) in text order, without overlaps.
	std::vector<std::pair<int32_t, int32_t>> matches;
	if (flags & kSearchBackwards)
	{
		// The direction decides which of two overlapping matches counts: "aa" in "aaa" is found at
		// 1 from the end but at 0 from the start. limit keeps later matches clear of units already
		// taken.
		int32_t limit = count;
		for (int32_t i = count - 1; i >= 0; i--)
		{
			int32_t n = matchAt (data, limit, i, pattern, patternLength, ignoreCase);
			if (n >= 0)
			{
				// Found from the end, so each goes to the front to keep the list in text order for
				// the rebuild.
				matches.insert (matches.begin (), {i, n});
				limit = i;
				if (n == 0)
					break;
			}
		}
	}
	else
	{
		for (int32_t i = 0; i < count;)
		{
			int32_t n = matchAt (data, count, i, pattern, patternLength, ignoreCase);
			if (n > 0)
			{
				matches.push_back ({i, n});
				i += n;
			}
			else
				i++;
		}
	}
	if (matches.empty ())
		return 0;

	// Built aside, since the copy still reads the old units, and the replacement may itself lie in
	// this store.
	std::vector<uchar> result;
	result.reserve (size_t (count));
	int32_t position = 0;
	for (auto& match : matches)
	{
		result.insert (result.end (), data + position, data + match.first);
		result.insert (result.end (), replacement, replacement + replacementLength);
		position = match.first + match.second;
	}
	result.insert (result.end (), data + position, data + count);
	// A failure answers -1, apart from the 0 that means no match, and leaves the old text in
	// place.
	if (result.size () > size_t (kMaxUnits) || !replaceAll (result.data (), int32_t (result.size ())))
		return -1;
	return int32_t (matches.size ());
}
