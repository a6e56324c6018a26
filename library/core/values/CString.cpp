/*
 * Implements a read-only C string handle and an editable one on top of it. A handle holds a text
 * pointer and, unless the text is borrowed, a counted owner object that several handles can share.
 * Edits first call makePrivate, directly or through grow and resize, so that other handles do not
 * see the change, and then fetch the buffer pointer again because it can move. When memory is
 * short, the chainable edits leave the text as it was and still return the handle.
 */
#include "core/values/CString.h"
#include "core/values/AppendPrintf.h"
#include "core/values/String.h"
#include "text/strings/StringExports.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The set is fixed, so the result does not depend on the locale, and bytes above 127 of a
// multi-byte encoding are not taken for spaces.
bool isAsciiSpace (char c)
{
	return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

/** Bytes reserved per UTF-16 unit when a String is converted to an encoding. */
int32_t bytesPerUnit (uint32_t encoding)
{
	switch (encoding)
	{
	case TextEncoding::kShiftJIS:
	case TextEncoding::kUTF16BE:
	case TextEncoding::kUTF16LE:
		return 2;
	case TextEncoding::kUTF8:
		return 4;
	default:
		return 1;
	}
}

/** The bytes, or a copy of them in own when they lie in text (length bytes
    and its zero): growing a handle can move its own text. */
const char* outsideOf (const char* text, int32_t length, const char* bytes, size_t count, std::vector<char>& own)
{
	// The end is inclusive because a pointer to the terminating zero also lies in the block that
	// may move.
	if (text && bytes >= text && bytes <= text + length)
	{
		// The copy carries no terminating zero, so callers have to go by count.
		own.assign (bytes, bytes + count);
		return own.data ();
	}
	return bytes;
}

} // namespace

// CString ---------------------------------------------------------------------

const CString CString::kEmpty;

CString::CString (const CString& other)
: text (other.text),
  owner (other.owner)
{
	if (owner)
		owner->retain ();
}

CString::~CString ()
{
	if (owner)
		owner->release ();
}

CString& CString::operator= (const CString& other)
{
	// Retaining first keeps the object alive when both handles share it and this one holds the
	// last other reference, as in self-assignment.
	if (other.owner)
		other.owner->retain ();
	if (owner)
		owner->release ();
	text = other.text;
	owner = other.owner;
	return *this;
}

// The new text is borrowed, not copied: the caller has to keep it alive as long as this handle
// points to it.
CString& CString::operator= (const char* newText)
{
	setOwner (nullptr);
	text = newText;
	return *this;
}

// Takes over the caller's reference without retaining it. The text pointer is left alone, so the
// caller has to set it afterwards or it still points into the released object.
void CString::setOwner (IMutableCString* newOwner)
{
	if (owner)
		owner->release ();
	owner = newOwner;
}

int32_t CString::length () const
{
	return int32_t (std::strlen (str ()));
}

bool CString::toString (String& out, uint32_t encoding) const
{
	out.empty ();
	return out.appendCString (encoding, str (), -1);
}

bool CString::operator== (const CString& other) const
{
	return std::strcmp (str (), other.str ()) == 0;
}

const CString& CString::getLineEnd (int32_t lineFormat)
{
	static const CString crlf ("\r\n");
	static const CString cr ("\r");
	static const CString lf ("\n");
	return lineFormat == 1 ? crlf : (lineFormat == 2 ? cr : lf);
}

// MutableCString --------------------------------------------------------------

MutableCString::MutableCString (const char* bytes)
{
	if (bytes && *bytes)
	{
		owner = CreateMutableCString (bytes);
		readBuffer ();
	}
	else
		text = nullptr; // never the caller's buffer, which may go away
}

MutableCString::MutableCString (const CString& other)
: CString (other)
{
	if (owner == nullptr)
	{
		// Borrowed text is copied; borrowed empty text becomes the shared "".
		owner = isEmpty () ? nullptr : CreateMutableCString (text);
		text = owner ? owner->getBuffer () : nullptr;
	}
}

MutableCString::MutableCString (const String& string, uint32_t encoding)
{
	appendString (string, encoding);
}

MutableCString::MutableCString (const CString& other, int32_t start, int32_t count)
{
	const char* source = other.str ();
	int32_t total = int32_t (std::strlen (source));
	if (start < 0 || start >= total)
		return;
	// A negative or too large count means up to the end: for "abcdef", start 2 and count 10 give 4
	// bytes, "cdef".
	if (count < 0 || count > total - start)
		count = total - start;
	if (count == 0)
		return;
	IMutableCString* object = CreateMutableCString (nullptr);
	if (object == nullptr)
		return;
	if (!object->resize (count))
	{
		object->release ();
		return;
	}
	std::memcpy (object->getBuffer (), source + start, size_t (count));
	object->getBuffer ()[count] = 0;
	owner = object;
	readBuffer ();
}

MutableCString& MutableCString::operator= (const char* bytes)
{
	// The new object is made before the old one is released, since bytes may point into the old
	// text.
	IMutableCString* object = CreateMutableCString (bytes);
	setOwner (object);
	text = object ? object->getBuffer () : nullptr;
	return *this;
}

MutableCString& MutableCString::operator= (const CString& other)
{
	if (&other == this)
		return *this;
	// Going through a MutableCString turns borrowed text into an owned copy; text that already has
	// an owner is just shared. The temporary drops its own reference at the end.
	MutableCString copy (other);
	CString::operator= (copy);
	return *this;
}

MutableCString& MutableCString::operator= (const String& string)
{
	empty ();
	return appendString (string, TextEncoding::kASCII);
}

MutableCString& MutableCString::empty ()
{
	setOwner (nullptr);
	text = nullptr;
	return *this;
}

// Makes this handle the sole holder of its object, creating one for borrowed or missing text and
// cloning a shared one. False means the text must not be written.
bool MutableCString::makePrivate ()
{
	if (owner == nullptr)
	{
		owner = CreateMutableCString (text);
		if (owner == nullptr)
			return false;
		text = owner->getBuffer ();
	}
	IMutableCString* current = owner;
	// retain answers the raised count, so 2 stands for this handle plus the probe just added; a
	// higher count means somebody else shares the object.
	bool isPrivate = current->retain () == 2;
	if (!isPrivate)
	{
		IMutableCString* copy = current->clone ();
		// A clone that lost the buffer the original has counts as a failure, and the handle stays
		// with the shared object.
		if (copy && (copy->getBuffer () != nullptr || current->getBuffer () == nullptr))
		{
			// This gives up the handle's own reference; the probe reference is released at the end
			// on both paths.
			current->release ();
			owner = copy;
			text = owner->getBuffer ();
			isPrivate = true;
		}
		else if (copy)
			copy->release ();
	}
	current->release ();
	return isPrivate;
}

MutableCString& MutableCString::makeWritable ()
{
	makePrivate ();
	return *this;
}

// Only borrowed text is copied. Text that already has an owner stays shared, so this does not make
// it writable.
MutableCString& MutableCString::makeOwnedCopy ()
{
	if (owner == nullptr)
	{
		owner = CreateMutableCString (text);
		readBuffer ();
	}
	return *this;
}

bool MutableCString::grow (int32_t newLength)
{
	// resize can succeed without a buffer, which is no use to callers that are about to write.
	return resize (newLength) && text != nullptr;
}

bool MutableCString::resize (int32_t newLength)
{
	// The length has to be taken before the object is resized. For "hello", a new length of 3 puts
	// the zero at 3 and cuts to "hel"; 8 puts it at 5, which keeps the text and only adds room.
	int32_t oldLength = length ();
	if (!makePrivate () || !owner->resize (newLength))
		return false;
	text = owner->getBuffer ();
	if (text)
	{
		// Keep the text zero-terminated inside the new room.
		char* buffer = const_cast<char*> (text);
		buffer[oldLength < newLength ? oldLength : newLength] = 0;
	}
	return true;
}

MutableCString& MutableCString::append (const char* bytes, int32_t count)
{
	if (bytes == nullptr || count == 0 || *bytes == 0)
		return *this;
	size_t n = count < 0 ? std::strlen (bytes) : strnlen (bytes, size_t (count));
	int32_t oldLength = length ();
	// The limit lies a little below the largest int32_t, so the new length and its terminating
	// zero cannot overflow.
	if (n > size_t (0x7FFFFFE0 - oldLength))
		return *this;
	std::vector<char> own;
	// Appending a string to itself passes a pointer into the block that grow may free, so those
	// bytes are set aside first.
	bytes = outsideOf (text, oldLength, bytes, n, own);
	if (!grow (oldLength + int32_t (n)))
		return *this;
	char* buffer = const_cast<char*> (text);
	std::memcpy (buffer + oldLength, bytes, n);
	buffer[oldLength + int32_t (n)] = 0;
	return *this;
}

MutableCString& MutableCString::append (const String& string)
{
	return appendString (string, TextEncoding::kASCII);
}

MutableCString& MutableCString::appendString (const String& string, uint32_t encoding)
{
	int32_t n = string.length ();
	if (n < 1)
		return *this;
	int32_t perUnit = bytesPerUnit (encoding);
	int32_t oldLength = length ();
	// Room is reserved for the largest result before converting: 3 units in UTF-8 reserve 12
	// bytes, and the converter is told 13 to include the zero.
	int64_t room = int64_t (n) * perUnit;
	if (room > 0x7FFFFFE0 - oldLength)
		return *this;
	if (!grow (oldLength + int32_t (room)))
		return *this;
	char* buffer = const_cast<char*> (text);
	// A failed conversion may have written some bytes; the zero at the old end restores the former
	// text.
	if (!string.toCString (encoding, buffer + oldLength, int32_t (room) + 1))
		buffer[oldLength] = 0;
	return *this;
}

namespace {

/** The printf output of the arguments, cut to 4094 characters, appended. */
MutableCString& appendFormatted (MutableCString& target, const char* format, va_list arguments)
{
	char buffer[4095];
	// For output that was cut, n is the full length and larger than the buffer, so append measures
	// the text itself. Formatting into a local buffer also lets the arguments point into the
	// target's text.
	int n = std::vsnprintf (buffer, sizeof (buffer), format, arguments);
	if (n > 0)
		target.append (buffer, -1);
	return target;
}

} // namespace

MutableCString& MutableCString::appendPrintf (const char* format, ...)
{
	va_list arguments;
	va_start (arguments, format);
	appendFormatted (*this, format, arguments);
	va_end (arguments);
	return *this;
}

MutableCString& appendPrintf (MutableCString& target, const char* format, ...)
{
	va_list arguments;
	va_start (arguments, format);
	appendFormatted (target, format, arguments);
	va_end (arguments);
	return target;
}

MutableCString& MutableCString::insert (int32_t index, const char* bytes)
{
	if (bytes == nullptr || *bytes == 0)
		return *this;
	int32_t oldLength = length ();
	// An empty text takes the bytes at whatever index is given, even a negative one, which is
	// otherwise ignored.
	if (oldLength == 0 || index >= oldLength)
		return append (bytes, -1);
	if (index < 0)
		return *this;
	size_t k = std::strlen (bytes);
	if (k > size_t (0x7FFFFFE0 - oldLength))
		return *this;
	std::vector<char> own;
	bytes = outsideOf (text, oldLength, bytes, k, own);
	if (!grow (oldLength + int32_t (k)))
		return *this;
	char* buffer = const_cast<char*> (text);
	// The extra byte moves the terminating zero along. Inserting "XY" at 1 in "abcd" moves 4 bytes
	// from 1 to 3 and gives "aXYbcd".
	std::memmove (buffer + index + k, buffer + index, size_t (oldLength - index) + 1);
	std::memcpy (buffer + index, bytes, k);
	return *this;
}

MutableCString& MutableCString::replace (int32_t start, int32_t count, const char* bytes)
{
	int32_t oldLength = length ();
	if (start < 0 || count == 0 || start >= oldLength)
		return *this;
	if (count < 0)
		count = oldLength - start;
	// Unlike a negative count, one that reaches past the end is not cut down: the text stays
	// unchanged.
	if (count > oldLength - start)
		return *this;
	if (bytes == nullptr)
		bytes = "";
	size_t k = std::strlen (bytes);
	if (k > size_t (0x7FFFFFE0 - oldLength))
		return *this;
	std::vector<char> own;
	bytes = outsideOf (text, oldLength, bytes, k, own);
	int32_t newLength = oldLength - count + int32_t (k);
	// Only a longer result is resized. Resizing to a shorter length would write a zero at the new
	// end and cut off the tail before it is moved.
	if (int32_t (k) <= count ? !makePrivate () : !grow (newLength))
		return *this;
	char* buffer = getBuffer ();
	if (buffer == nullptr)
		return *this;
	text = buffer;
	// Replacing 3 bytes at 1 of "abcdef" by "X" moves "ef" and its zero from 4 to 2, giving
	// "aXef".
	std::memmove (buffer + start + k, buffer + start + count, size_t (oldLength - start - count) + 1);
	std::memcpy (buffer + start, bytes, k);
	return *this;
}

MutableCString& MutableCString::replace (char from, char to)
{
	// strchr also finds the terminating zero, hence the separate test for 0. Looking first avoids
	// cloning a shared object when nothing matches.
	if (isEmpty () || std::strchr (text, from) == nullptr || from == 0)
		return *this;
	if (!makePrivate ())
		return *this;
	for (char* c = getBuffer (); c && *c; c++)
		if (*c == from)
			*c = to;
	return *this;
}

MutableCString& MutableCString::truncate (int32_t newLength)
{
	if (newLength < 0 || newLength >= length ())
		return *this;
	if (!makePrivate ())
		return *this;
	if (char* buffer = getBuffer ())
		buffer[newLength] = 0;
	return *this;
}

MutableCString& MutableCString::toLowercase ()
{
	return shiftRange ('A', 'Z', 'a' - 'A');
}

MutableCString& MutableCString::toUppercase ()
{
	return shiftRange ('a', 'z', 'A' - 'a');
}

// Adds shift to the bytes from first to last and leaves the rest, so only ASCII letters change
// case: 'Q' (81) plus 32 is 'q' (113).
MutableCString& MutableCString::shiftRange (char first, char last, int32_t shift)
{
	if (isEmpty ())
		return *this;
	if (!makePrivate ())
		return *this;
	for (char* c = getBuffer (); c && *c; c++)
		if (*c >= first && *c <= last)
			*c = char (*c + shift);
	return *this;
}

MutableCString& MutableCString::trimWhitespace ()
{
	if (isEmpty ())
		return *this;
	int32_t total = length ();
	int32_t first = 0;
	while (first < total && isAsciiSpace (text[first]))
		first++;
	if (first == total)
		return empty ();
	int32_t last = total - 1;
	// No bound is needed: the byte at first is known not to be a space and stops the loop.
	while (isAsciiSpace (text[last]))
		last--;
	if (first == 0 && last == total - 1)
		return *this;
	if (!makePrivate ())
		return *this;
	char* buffer = getBuffer ();
	if (buffer == nullptr)
		return *this;
	buffer[last + 1] = 0;
	// The count includes the new zero. In "  ab " first is 2 and last is 3, so 3 bytes move to the
	// front.
	if (first > 0)
		std::memmove (buffer, buffer + first, size_t (last - first + 2));
	return *this;
}
