/*
 * Keeps a text as UTF-16 units in a reference-counted platform store and reads, compares, converts
 * and changes it there. Reading methods mostly go through getUnits, which answers no store and an
 * empty store alike. Text that arrives as another IString is first resolved to its StringObject by
 * fromInterface, and its units are then borrowed, not owned. Methods that add text get their store
 * from makePlatform, on first need; byte encodings are widened or decoded to UTF-16 on the way in.
 * createPlatformString hands the store itself to outside holders, which is why emptyOwnStore asks
 * whether it is shared before reusing it.
 */
#include "strings/StringObject.h"
#include "strings/SpecialCharacters.h"
#include "strings/StringTokenizer.h"
#include "strings/Utf8Text.h"
#include "platform/strings/PlatformString.h"
#include "platform/strings/TextEncodingConverter.h"

#include "core/portable/CoreMemory.h"

#include <cstring>
#include <vector>

using namespace Core::Text;

// Gives up only this object's reference: a store also held through createPlatformString outlives
// the object.
StringObject::~StringObject ()
{
	if (platform)
		platform->release ();
}

StringObject* StringObject::create ()
{
	return new (std::nothrow) StringObject;
}

// Null units or a count below 1 give an empty object without a store, not null. Null means that
// memory ran out, and the half-made object is released first.
StringObject* StringObject::create (const uchar* units, int32_t count)
{
	StringObject* object = create ();
	if (object && units && count > 0)
	{
		object->platform = PlatformString::create (units, count);
		if (object->platform == nullptr)
		{
			object->release ();
			return nullptr;
		}
	}
	return object;
}

StringObject* StringObject::createFromUTF8 (const char* bytes, int32_t length)
{
	StringObject* object = create ();
	if (object && bytes && length > 0)
	{
		// UTF-16 never needs more units than UTF-8 has bytes.
		object->platform = PlatformString::createWithCapacity (length);
		if (object->platform == nullptr)
		{
			object->release ();
			return nullptr;
		}
		// The room is reserved for the worst case, one unit per byte, and the commit then records
		// only what decode wrote. Three ASCII bytes commit 3 units; a three-byte sequence such as
		// the euro sign commits 1.
		uchar* units = object->platform->reserveUnits (length);
		object->platform->commitUnits (
			Core::Text::Utf8Text::decode (reinterpret_cast<const uint8_t*> (bytes), length, units));
	}
	return object;
}

void StringObject::emptyOwnStore ()
{
	// The store may also be held through createPlatformString: it is
	// written again only when it is this object's alone.
	if (platform && platform->isShared ())
		clear ();
	else if (platform)
		platform->truncate (0);
}

bool StringObject::assignUTF8 (const char* bytes, int32_t length)
{
	if (bytes == nullptr || length <= 0)
	{
		emptyOwnStore ();
		return true;
	}
	// Passing 0 as written starts a new text, so the old one is emptied here before anything is
	// decoded.
	uchar* units = reserveUnits (0, length);
	if (units == nullptr)
		return false;
	commitUnits (Core::Text::Utf8Text::decode (reinterpret_cast<const uint8_t*> (bytes), length, units));
	return true;
}

// A long text can be decoded in steps. With 100 units written and 50 more wanted, the store's
// length is first raised to 100, then room for 50 is reserved behind it, and stepping back 100
// gives the first unit. The store may move when it grows, so the caller must go on with the new
// answer and drop the earlier pointer.
uchar* StringObject::reserveUnits (int32_t written, int32_t count)
{
	if (written == 0)
		emptyOwnStore ();
	if (platform == nullptr && (platform = PlatformString::createWithCapacity (count)) == nullptr)
		return nullptr;
	// The units written so far are counted, so that a store that grows keeps them.
	platform->commitUnits (written - platform->length ());
	uchar* room = platform->reserveUnits (count);
	return room ? room - written : nullptr;
}

// The count is that of the whole text, not of the last step: with a store length of 100, a count
// of 130 commits 30 more. A count at or below the present length changes nothing.
void StringObject::commitUnits (int32_t count)
{
	if (platform && count > platform->length ())
		platform->commitUnits (count - platform->length ());
}

StringObject* StringObject::fromInterface (IString* string)
{
	if (string == nullptr)
		return nullptr;
	void* access = nullptr;
	if (string->queryInterface (IStringAccess::kIID, &access) != kResultOk || access == nullptr)
		return nullptr;
	// The answer carries no reference, because queryInterface adds none for IStringAccess. The
	// caller must not release it, and may use it only while string itself is held.
	return static_cast<IStringAccess*> (access)->getObject ();
}

tresult StringObject::queryInterface (UIDRef iid, void** object)
{
	if (object == nullptr)
		return kInvalidArgument;
	if (iid == IStringAccess::kIID)
	{
		// Internal access: answered without a reference.
		*object = static_cast<IStringAccess*> (this);
		return kResultOk;
	}
	return queryInterfaceOf<RefCounted, IString, IStringConversion> (this, iid, object);
}

PlatformString* StringObject::makePlatform ()
{
	if (platform == nullptr)
		platform = PlatformString::create ();
	return platform;
}

// The pointer leads into the store itself. It must not be kept across a change to the text, which
// can move or release the units.
const uchar* StringObject::getUnits (int32_t& count) const
{
	if (platform == nullptr || platform->length () == 0)
	{
		count = 0;
		return nullptr;
	}
	count = platform->length ();
	return platform->units ();
}

namespace {

/** The units of another string object; none for null or a foreign string. */
const uchar* unitsOf (IString* string, int32_t& count)
{
	// A string that does not resolve gives 0 units, so the callers treat it as empty: append and
	// insert do nothing, find answers -1, and compare ranks it below any text.
	StringObject* object = StringObject::fromInterface (string);
	if (object == nullptr)
	{
		count = 0;
		return nullptr;
	}
	return object->getUnits (count);
}

} // namespace

tresult StringObject::appendASCII (const char* text)
{
	return appendCString (TextEncoding::kASCII, text, -1);
}

void StringObject::clear ()
{
	if (platform)
	{
		platform->release ();
		platform = nullptr;
	}
}

// Queries -------------------------------------------------------------------

bool StringObject::isEmpty ()
{
	return platform == nullptr || platform->length () == 0;
}

int32_t StringObject::length ()
{
	return platform ? platform->length () : 0;
}

uchar StringObject::charAt (int32_t index)
{
	if (platform == nullptr || index < 0 || index >= platform->length ())
		return 0;
	return platform->at (index);
}

// Hands out a zero-terminated copy, so later changes to the text do not reach it. The kAllocated
// flag marks the copy as one that releaseChars must free; without text the record stays null and
// unflagged.
tresult StringObject::getChars (StringChars& record)
{
	record.chars = nullptr;
	record.flags = 0;
	int32_t count = 0;
	const uchar* units = getUnits (count);
	if (units == nullptr)
		return kResultOk;
	uchar* copy = static_cast<uchar*> (Core::memAlloc (uint32_t ((size_t (count) + 1) * sizeof (uchar))));
	if (copy == nullptr)
		return kResultOk; // no memory: answered like no text, a null pointer
	std::memcpy (copy, units, size_t (count) * sizeof (uchar));
	copy[count] = 0;
	record.chars = copy;
	record.flags = StringChars::kAllocated;
	return kResultOk;
}

tresult StringObject::releaseChars (StringChars& record)
{
	if (record.flags & StringChars::kAllocated)
	{
		Core::memFree (const_cast<uchar*> (record.chars));
		// Clearing the record makes a second releaseChars on it do nothing.
		record.chars = nullptr;
		record.flags = 0;
	}
	return kResultOk;
}

tresult StringObject::toUTF16 (uchar* buffer, int32_t size)
{
	if (buffer == nullptr || size < 1)
		return kInvalidArgument;
	int32_t count = 0;
	const uchar* units = getUnits (count);
	// Text that is too long is cut, and the call still succeeds: 10 units into a buffer of 4 give
	// 3 units and the closing zero.
	if (count > size - 1)
		count = size - 1;
	if (count > 0)
		std::memcpy (buffer, units, size_t (count) * sizeof (uchar));
	buffer[count] = 0;
	return kResultOk;
}

tresult StringObject::toCString (uint32_t encoding, char* buffer, int32_t size)
{
	if (!TextEncodingConverter::isByteEncoding (encoding) || buffer == nullptr || size < 1)
		return kInvalidArgument;
	int32_t count = 0;
	const uchar* units = getUnits (count);
	// The encoder is offered one byte less than the buffer has, which keeps a place for the
	// closing zero.
	int32_t written =
		TextEncodingConverter::encode (encoding, units, count, reinterpret_cast<uint8_t*> (buffer), size - 1, true);
	buffer[written] = 0;
	return kResultOk;
}

// Writes a length byte followed by the encoded text, without a closing zero. It is all or nothing:
// when the encoder cannot take in all units, the call fails and the length byte is left unset.
tresult StringObject::toPascalString (uint32_t encoding, uint8_t* buffer, int32_t size)
{
	if (buffer == nullptr || size < 1)
		return kInvalidArgument;
	int32_t count = 0;
	const uchar* units = getUnits (count);
	if (count == 0)
	{
		buffer[0] = 0;
		return kResultOk;
	}
	// The length byte can count no further than 255, so a buffer of 1000 still offers 255 bytes,
	// while one of 10 offers 9.
	int32_t room = size - 1 < 255 ? size - 1 : 255;
	int32_t consumed = 0;
	int32_t written = TextEncodingConverter::encode (encoding, units, count, buffer + 1, room, false, &consumed);
	if (written < 0 || consumed < count)
		return kResultOutOfMemory;
	buffer[0] = uint8_t (written);
	return kResultOk;
}

// The store's comparison runs only when both sides have units; otherwise emptiness decides. Empty
// against "a" gives -1, "a" against empty gives 1, and two empty texts give 0.
int32_t StringObject::compare (IString* other, int32_t flags)
{
	int32_t count = 0;
	const uchar* units = getUnits (count);
	int32_t otherCount = 0;
	const uchar* otherUnits = unitsOf (other, otherCount);
	if (count > 0 && otherCount > 0)
		return PlatformString::compare (units, count, otherUnits, otherCount,
		                                flags & (kIgnoreCase | kIgnoreDiacritics));
	if (count == 0)
		return otherCount > 0 ? -1 : 0;
	return 1;
}

// Compares unit by unit, without regard to language or case. A zero unit ends either text, and a
// negative count means that only the zero ends the given one. "ab" against "abc" gives -1, since
// the own text ends first; "abc" against "ab" gives 1.
int32_t StringObject::compareChars (const uchar* given, int32_t count)
{
	if (given == nullptr)
		return 0;
	int32_t length = 0;
	const uchar* units = getUnits (length);
	bool counted = count >= 0;
	for (int32_t i = 0;; i++)
	{
		// The count is tested before given[i] is read, so a counted text needs no closing zero.
		bool givenEnds = (counted && i >= count) || given[i] == 0;
		if (i == length)
			return givenEnds ? 0 : -1;
		uchar unit = units[i];
		if (unit == 0)
			return givenEnds ? 0 : -1;
		if (givenEnds)
			return 1;
		if (unit != given[i])
			return unit < given[i] ? -1 : 1;
	}
}

int32_t StringObject::find (IString* other, int32_t flags)
{
	int32_t otherCount = 0;
	const uchar* otherUnits = unitsOf (other, otherCount);
	if (platform == nullptr || otherCount == 0)
		return -1;
	// Only these two flags are passed on; kIgnoreDiacritics has no effect on a search.
	return platform->find (otherUnits, otherCount, flags & (kIgnoreCase | kSearchBackwards));
}

IString* StringObject::subString (int32_t start, int32_t count)
{
	int32_t length = 0;
	const uchar* units = getUnits (length);
	if (units == nullptr)
		return nullptr;
	// The range is cut to the text, so nothing outside it is ever read.
	if (start < 0)
		start = 0;
	if (start > length)
		start = length;
	// A negative count means up to the end. From "hello", start 3 and count 10 give "lo". A
	// negative start moves to 0 without shortening the count, so start -2 and count 3 give "hel".
	if (count < 0 || count > length - start)
		count = length - start;
	// An empty range is answered with null, not with an empty string object, so callers must
	// expect null here.
	if (count <= 0)
		return nullptr;
	StringObject* part = create (units + start, count);
	return part ? static_cast<IString*> (part) : nullptr;
}

IStringTokenizer* StringObject::tokenize (IString* delimiters, int32_t flags)
{
	if (delimiters == nullptr || isEmpty ())
		return nullptr;
	StringObject* delimiterObject = fromInterface (delimiters);
	// Delimiters without a store are refused, but an existing store of length 0 passes and reaches
	// the tokenizer as 0 units.
	if (delimiterObject == nullptr || delimiterObject->getPlatformString () == nullptr)
		return nullptr;
	int32_t count = 0;
	const uchar* units = getUnits (count);
	int32_t delimiterCount = 0;
	const uchar* delimiterUnits = delimiterObject->getUnits (delimiterCount);
	return StringTokenizer::create (units, count, delimiterUnits, delimiterCount, flags);
}

IString* StringObject::clone ()
{
	StringObject* copy = create ();
	if (copy == nullptr)
		return nullptr;
	if (platform)
	{
		// The units are copied into a new store, so later changes to either string leave the other
		// alone.
		copy->platform = PlatformString::create (platform->units (), platform->length ());
		if (copy->platform == nullptr)
		{
			copy->release ();
			return nullptr;
		}
	}
	return copy;
}

PlatformStringRef StringObject::createPlatformString ()
{
	// No copy is made: the holder gets the live store with a reference added, to be given back
	// through releasePlatformString. Without a store the shared constant empty one stands in, so
	// the answer is not null for an empty text.
	PlatformString* result = platform ? platform : PlatformString::getConstantEmpty ();
	result->retain ();
	return result;
}

void StringObject::releasePlatformString (PlatformStringRef string)
{
	if (string)
		string->release ();
}

// Multiplies by 65599 and adds the next unit, wrapping at 32 bits: "ab" gives 97 * 65599 + 98 =
// 6363201. Empty text gives 0, and letter case changes the result.
uint32_t StringObject::getHashCode ()
{
	int32_t count = 0;
	const uchar* units = getUnits (count);
	uint32_t h = 0;
	for (int32_t i = 0; i < count; i++)
		h = h * 65599u + units[i];
	return h;
}

// Changes -------------------------------------------------------------------

tresult StringObject::assignChars (const uchar* units, int32_t count)
{
	clear ();
	return appendChars (units, count);
}

tresult StringObject::appendBytes (uint32_t encoding, const uint8_t* bytes, int32_t length, bool strict)
{
	// Most texts are plain ASCII: widen them straight into the store.
	bool widen = encoding == TextEncoding::kLatin1;
	if (encoding == TextEncoding::kASCII || encoding == TextEncoding::kUTF8)
	{
		// One byte of 0x80 or more sends the whole text to the converter. Latin-1 skips this test
		// because its byte values equal the Unicode code points.
		widen = true;
		for (int32_t i = 0; i < length && widen; i++)
			widen = bytes[i] < 0x80;
	}
	if (widen)
	{
		PlatformString* store = makePlatform ();
		return store && store->appendWidened (bytes, length) ? kResultOk : kResultOutOfMemory;
	}

	// Decoding goes to a separate buffer first, so bytes that are refused leave the present text
	// as it was.
	std::vector<uchar> units;
	if (!TextEncodingConverter::decode (encoding, bytes, length, strict, units))
		return kResultFailed;
	if (units.empty ())
		return kResultOk;
	PlatformString* store = makePlatform ();
	if (store == nullptr || !store->append (units.data (), int32_t (units.size ())))
		return kResultOutOfMemory;
	return kResultOk;
}

tresult StringObject::appendCString (uint32_t encoding, const char* bytes, int32_t length)
{
	if (!TextEncodingConverter::isByteEncoding (encoding))
		return kInvalidArgument;
	if (bytes == nullptr || length == 0 || bytes[0] == 0)
		return kResultOk;
	const uint8_t* data = reinterpret_cast<const uint8_t*> (bytes);
	// A negative length, or a zero byte within the length, makes the text end at the first zero
	// and be decoded leniently. Five bytes "ab", zero, "cd" append just "ab". Only a counted text
	// without a zero is decoded strictly. Testing the sign first keeps a negative length out of
	// memchr.
	if (length < 0 || std::memchr (bytes, 0, size_t (length)) != nullptr)
		return appendBytes (encoding, data, int32_t (std::strlen (bytes)), false);
	return appendBytes (encoding, data, length, true);
}

tresult StringObject::appendPascalString (uint32_t encoding, const uint8_t* bytes)
{
	if (bytes == nullptr || bytes[0] == 0)
		return kResultOk;
	// The first byte is the length, so the text starts one byte later and has at most 255 bytes.
	appendBytes (encoding, bytes + 1, bytes[0], false);
	return kResultOk;
}

tresult StringObject::appendChars (const uchar* units, int32_t count)
{
	if (units == nullptr || count == 0 || units[0] == 0)
		return kResultOk;
	int32_t n = 0;
	// Both loops stop at the first zero unit, so a counted text with a zero inside is appended
	// only up to it.
	if (count < 0)
		while (units[n] != 0)
			n++;
	else
		while (n < count && units[n] != 0)
			n++;
	PlatformString* store = makePlatform ();
	if (store == nullptr || !store->append (units, n))
		return kResultOutOfMemory;
	return kResultOk;
}

tresult StringObject::append (IString* other)
{
	int32_t count = 0;
	const uchar* units = unitsOf (other, count);
	if (count == 0)
		return kResultOk;
	PlatformString* store = makePlatform ();
	if (store == nullptr || !store->append (units, count))
		return kResultOutOfMemory;
	return kResultOk;
}

tresult StringObject::appendRepeated (IString* other, int32_t times)
{
	int32_t count = 0;
	const uchar* units = unitsOf (other, count);
	if (count == 0 || times < 1)
		return kResultOk;
	// The product is formed in 64 bits, since 70000 units repeated 70000 times would already
	// overflow 32.
	if (int64_t (count) * times > 0x3FFFFFF0)
		return kResultOutOfMemory;
	// Copy first: other may be this object, whose store grows below.
	std::vector<uchar> pattern (units, units + count);
	std::vector<uchar> all;
	all.reserve (size_t (count) * size_t (times));
	for (int32_t i = 0; i < times; i++)
		all.insert (all.end (), pattern.begin (), pattern.end ());
	PlatformString* store = makePlatform ();
	if (store == nullptr || !store->append (all.data (), int32_t (all.size ())))
		return kResultOutOfMemory;
	return kResultOk;
}

tresult StringObject::appendPlatformString (PlatformStringRef string)
{
	if (string == nullptr || string->length () == 0)
		return kResultOk;
	PlatformString* store = makePlatform ();
	if (store == nullptr || !store->append (string->units (), string->length ()))
		return kResultOutOfMemory;
	return kResultOk;
}

tresult StringObject::insert (int32_t index, IString* other)
{
	int32_t count = 0;
	const uchar* units = unitsOf (other, count);
	if (count == 0)
		return kResultOk;
	PlatformString* store = makePlatform ();
	if (store == nullptr || !store->insert (index, units, count))
		return kResultOutOfMemory;
	return kResultOk;
}

tresult StringObject::remove (int32_t index, int32_t count)
{
	if (platform)
		platform->remove (index, count);
	return kResultOk;
}

tresult StringObject::truncate (int32_t newLength)
{
	// Only a real shortening is accepted; the present length itself is refused. Passing this test
	// also proves that there is a store, as length answers 0 without one.
	if (newLength < 0 || newLength >= length ())
		return kInvalidArgument;
	platform->truncate (newLength);
	return kResultOk;
}

tresult StringObject::trimWhitespace ()
{
	if (platform)
		platform->trimWhitespace ();
	return kResultOk;
}

tresult StringObject::toUppercase ()
{
	return platform == nullptr || platform->toUppercase () ? kResultOk : kResultOutOfMemory;
}

tresult StringObject::toLowercase ()
{
	return platform == nullptr || platform->toLowercase () ? kResultOk : kResultOutOfMemory;
}

tresult StringObject::capitalize ()
{
	return platform == nullptr || platform->capitalize () ? kResultOk : kResultOutOfMemory;
}

int32_t StringObject::replace (IString* search, IString* replacement, int32_t flags)
{
	// Returning early for empty text also keeps the call below from running without a store.
	if (isEmpty ())
		return 0;
	int32_t searchCount = 0;
	const uchar* searchUnits = unitsOf (search, searchCount);
	int32_t replacementCount = 0;
	const uchar* replacementUnits = unitsOf (replacement, replacementCount);
	int32_t replaced = platform->replace (searchUnits, searchCount, replacementUnits, replacementCount,
	                                      flags & (kIgnoreCase | kSearchBackwards));
	// A negative answer from the store is reported as 0 replacements.
	return replaced < 0 ? 0 : replaced;
}

tresult StringObject::replaceSpecialCharacters ()
{
	int32_t count = 0;
	const uchar* units = getUnits (count);
	if (count == 0)
		return kResultOk;

	// Up to 2047 units fit the stack buffer; longer texts take a heap one.
	constexpr int32_t kStackUnits = 4096;
	uchar stackBuffer[kStackUnits];
	// Allows two units for each one read plus one spare, so the loop relies on lookup giving
	// replacements of at most two characters.
	int64_t needed = 2 * int64_t (count) + 1;
	uchar* result = stackBuffer;
	if (needed > kStackUnits)
	{
		result = static_cast<uchar*> (Core::memAlloc (uint32_t (needed * int64_t (sizeof (uchar)))));
		if (result == nullptr)
			return kResultOutOfMemory;
	}
	int32_t written = 0;
	bool replacedAny = false;
	for (int32_t i = 0; i < count; i++)
	{
		// Units below 128 are not looked up, so plain ASCII passes through unchanged.
		const char* replacement = units[i] >= 128 ? SpecialCharacters::lookup (units[i]) : nullptr;
		if (replacement)
		{
			replacedAny = true;
			for (const char* c = replacement; *c; c++)
				result[written++] = uchar (*c);
		}
		else
			result[written++] = units[i];
	}
	tresult status = kResultOk;
	// The store is rewritten only after a replacement took place; otherwise it is left untouched.
	if (replacedAny)
	{
		PlatformString* store = platform;
		status = store->assign (result, written) ? kResultOk : kResultOutOfMemory;
	}
	if (result != stackBuffer)
		Core::memFree (result);
	return status;
}
