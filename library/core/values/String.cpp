/*
 * Implements a string value as a handle on a counted text object that copies share until one of
 * them changes. Edits run through change, or the same steps written out where a result is
 * returned: makePrivate clones a shared object, the edit is applied, and refreshTextPointer renews
 * the cached pointer. The text member is meant to be non-null throughout, with the shared empty
 * text standing in for nothing. Number parsing and formatting ask the text object for a second
 * interface, held by Conversion during the call.
 */
#include "core/values/String.h"
#include "core/values/Variant.h"
#include "text/strings/IStringConversion.h"
#include "text/strings/StringExports.h"

#include <mutex>

namespace {

/** The number interface of a text object for one call. */
class Conversion
{
public:
	explicit Conversion (IString* text)
	{
		void* object = nullptr;
		// A successful query hands over a reference, which the destructor releases. Without the
		// interface the pointer stays null, so users test the object before calling through it.
		if (text->queryInterface (IStringConversion::kIID, &object) == kResultOk)
			conversion = static_cast<IStringConversion*> (object);
	}
	~Conversion ()
	{
		if (conversion)
			conversion->release ();
	}
	IStringConversion* operator->() const { return conversion; }
	explicit operator bool () const { return conversion != nullptr; }

private:
	IStringConversion* conversion = nullptr;
};

} // namespace

const String String::kEmpty;

String::String ()
: text (GetEmptyString ()),
  textPointer (nullptr)
{
	text->retain ();
	refreshTextPointer ();
}

String::String (IString* object)
: text (object ? object : GetEmptyString ()),
  textPointer (nullptr)
{
	// The String adds a reference of its own; the caller keeps the one it came with and still has
	// to release it.
	text->retain ();
	refreshTextPointer ();
}

String::String (const char* ascii)
: String ()
{
	if (ascii && *ascii)
		appendCString (TextEncoding::kASCII, ascii, -1);
}

String::String (uint32_t encoding, const char* bytes)
: String ()
{
	if (bytes && *bytes)
		appendCString (encoding, bytes, -1);
}

String::String (const uchar* units)
: String ()
{
	if (units && *units && makePrivate ())
	{
		text->assignChars (units, -1);
		refreshTextPointer ();
	}
}

String::String (const String& pattern, int32_t count)
: String ()
{
	appendRepeated (pattern, count);
}

String::String (const String& other)
: text (other.text),
  textPointer (other.textPointer)
{
	// Both handles now use the same object, so the copied text pointer is valid without a refresh.
	text->retain ();
}

String::~String ()
{
	text->release ();
}

String& String::operator= (const String& other)
{
	// Retaining before releasing keeps the object alive on self-assignment.
	other.text->retain ();
	text->release ();
	text = other.text;
	textPointer = other.textPointer;
	return *this;
}

// Takes over a reference the caller already holds and does not release the previous object;
// callers release that one themselves.
void String::setText (IString* object)
{
	text = object;
	refreshTextPointer ();
}

bool String::makePrivate ()
{
	IString* current = text;
	// retain answers the raised count, so 2 means that only this String and the probe hold the
	// object and it may be changed in place.
	bool isPrivate = current->retain () == 2;
	if (!isPrivate)
	{
		IString* copy = current->clone ();
		if (copy)
		{
			// Drops this String's share of the old object. The probe reference keeps it alive
			// until the release below; if cloning fails, only the probe is dropped and the text
			// stays shared.
			current->release ();
			setText (copy);
			isPrivate = true;
		}
	}
	current->release ();
	return isPrivate;
}

String& String::makeWritable ()
{
	makePrivate ();
	return *this;
}

// Queries ---------------------------------------------------------------------

bool String::isEmpty () const
{
	return text->isEmpty ();
}
int32_t String::length () const
{
	return text->length ();
}
uchar String::charAt (int32_t index) const
{
	return text->charAt (index);
}

bool String::toUTF16 (uchar* buffer, int32_t size) const
{
	return text->toUTF16 (buffer, size) == kResultOk;
}

bool String::toCString (uint32_t encoding, char* buffer, int32_t size) const
{
	return text->toCString (encoding, buffer, size) == kResultOk;
}

bool String::toPascalString (uint32_t encoding, uint8_t* buffer, int32_t size) const
{
	return text->toPascalString (encoding, buffer, size) == kResultOk;
}

int32_t String::compare (const String& other, bool caseSensitive) const
{
	return text->compare (other.text, caseSensitive ? 0 : kIgnoreCase);
}

int32_t String::compareWithOptions (const String& other, int32_t flags) const
{
	return text->compare (other.text, flags);
}

int32_t String::compareChars (const uchar* units, int32_t count) const
{
	// Null units and an empty text are answered with 0 without asking the text object.
	if (units == nullptr || text->isEmpty ())
		return 0;
	return text->compareChars (units, count);
}

int32_t String::index (const String& other, bool caseSensitive) const
{
	return text->find (other.text, caseSensitive ? 0 : kIgnoreCase);
}

int32_t String::lastIndex (const String& other, bool caseSensitive) const
{
	return text->find (other.text, kSearchBackwards | (caseSensitive ? 0 : kIgnoreCase));
}

String String::subString (int32_t index, int32_t count) const
{
	int32_t total = text->length ();
	// A negative index becomes 0 without shortening count, and a negative or too large count means
	// up to the end: with 10 characters, index 7 and count 5 give 3.
	if (index < 0)
		index = 0;
	if (index >= total)
		return String ();
	if (count < 0 || count > total - index)
		count = total - index;
	IString* part = text->subString (index, count);
	// The result retains the part itself, so the reference received from subString is released. A
	// null part gives an empty String.
	String result (part);
	if (part)
		part->release ();
	return result;
}

IStringTokenizer* String::tokenize (const String& delimiters, int32_t flags) const
{
	return text->tokenize (delimiters.text, flags);
}

uint32_t String::getHashCode () const
{
	return text->getHashCode ();
}

bool String::getFloatValue (double& value) const
{
	// Set first so that the caller finds 0 when the text object has no number interface.
	value = 0.;
	Conversion conversion (text);
	return conversion && conversion->getFloatValue (value) == 0;
}

bool String::getIntValue (int64_t& value) const
{
	value = 0;
	Conversion conversion (text);
	return conversion && conversion->getIntValue (value) == 0;
}

bool String::getIntValue (int32_t& value) const
{
	// Parsed in 64 bits and then narrowed; the caller's value is written even when parsing fails.
	int64_t wide = 0;
	bool result = getIntValue (wide);
	value = static_cast<int32_t> (wide);
	return result;
}

bool String::getHexValue (int64_t& value) const
{
	value = 0;
	Conversion conversion (text);
	return conversion && conversion->getHexValue (value) == 0;
}

int32_t String::scanFormat (const String& format, Variant* arguments, int32_t count) const
{
	Conversion conversion (text);
	return conversion ? conversion->scanFormat (format.text, arguments, count) : 0;
}

// Changes ---------------------------------------------------------------------

template<class Change>
String& String::change (Change apply)
{
	// The order matters: apply reads the text member only when it runs, so it reaches the private
	// object and not the shared one from before. The edit may move the characters, hence the
	// refresh. Without a private object the edit is skipped and the caller gets the unchanged
	// String.
	if (makePrivate ())
	{
		apply ();
		refreshTextPointer ();
	}
	return *this;
}

String& String::empty ()
{
	IString* emptyText = GetEmptyString ();
	// Retained before the old text is released, because the old text may be this same shared empty
	// object. setText then takes over the reference.
	emptyText->retain ();
	text->release ();
	setText (emptyText);
	return *this;
}

String& String::append (const String& other)
{
	// Hold the other text: it may be this String's own object.
	String keep (other);
	// When other is this String, the extra reference in keep also makes change clone the object,
	// so source and target of the append are different objects.
	return change ([&] { text->append (keep.text); });
}

String& String::appendASCII (const char* ascii, int32_t length)
{
	appendCString (TextEncoding::kASCII, ascii, length);
	return *this;
}

bool String::appendCString (uint32_t encoding, const char* bytes, int32_t length)
{
	if (!makePrivate ())
		return false;
	bool result = text->appendCString (encoding, bytes, length) == kResultOk;
	// Refreshed after a failure too, since the text object may have been touched before it gave
	// up.
	refreshTextPointer ();
	return result;
}

bool String::appendPascalString (uint32_t encoding, const uint8_t* bytes)
{
	if (!makePrivate ())
		return false;
	bool result = text->appendPascalString (encoding, bytes) == kResultOk;
	refreshTextPointer ();
	return result;
}

String& String::appendChars (const uchar* units, int32_t count)
{
	// Leaving early avoids cloning a shared text for nothing.
	if (count == 0)
		return *this;
	return change ([&] { text->appendChars (units, count); });
}

String& String::appendRepeated (const String& other, int32_t count)
{
	String keep (other);
	return change ([&] { text->appendRepeated (keep.text, count); });
}

String& String::appendPlatformString (PlatformStringRef string)
{
	return change ([&] { text->appendPlatformString (string); });
}

String& String::insert (int32_t index, const String& other)
{
	String keep (other);
	return change ([&] {
		int32_t total = text->length ();
		// Out-of-range positions go to the nearest end: in a text of 5, index 9 becomes 5 and -3
		// becomes 0.
		text->insert (index < 0 ? 0 : (index > total ? total : index), keep.text);
	});
}

String& String::remove (int32_t index, int32_t count)
{
	int32_t total = text->length ();
	if (index < 0)
		index = 0;
	// A count below 1 removes nothing, unlike in subString, where a negative count reaches to the
	// end. With 8 characters, index 6 and count 5 remove the last 2.
	if (index >= total || count <= 0)
		return *this;
	if (count > total - index)
		count = total - index;
	return change ([&] { text->remove (index, count); });
}

String& String::truncate (int32_t length)
{
	// Lengths that would cut nothing return before the shared text is cloned; a negative one is
	// ignored.
	if (length < 0 || length >= text->length ())
		return *this;
	return change ([&] { text->truncate (length); });
}

String& String::trimWhitespace ()
{
	return change ([&] { text->trimWhitespace (); });
}

String& String::toUppercase ()
{
	return change ([&] { text->toUppercase (); });
}

String& String::toLowercase ()
{
	return change ([&] { text->toLowercase (); });
}

String& String::capitalize ()
{
	return change ([&] { text->capitalize (); });
}

String& String::replace (const String& search, const String& replacement, bool caseSensitive)
{
	// Either argument may be this String, whose text is about to change, so both are held until
	// the edit is done.
	String keepSearch (search);
	String keepReplacement (replacement);
	return change ([&] { text->replace (keepSearch.text, keepReplacement.text, caseSensitive ? 0 : kIgnoreCase); });
}

String& String::replaceSpecialCharacters ()
{
	return change ([&] { text->replaceSpecialCharacters (); });
}

String& String::appendIntValue (int64_t value, int32_t digits)
{
	return change ([&] {
		// The interface has to be fetched inside the edit, when text is already the private
		// object; one taken earlier could belong to the shared text and change it for other
		// Strings. Without the interface nothing is appended.
		Conversion conversion (text);
		if (conversion)
			conversion->appendIntValue (value, digits);
	});
}

String& String::appendHexValue (int64_t value, int32_t digits)
{
	return change ([&] {
		Conversion conversion (text);
		if (conversion)
			conversion->appendHexValue (value, digits);
	});
}

String& String::appendFloatValue (double value, int32_t decimals)
{
	return change ([&] {
		Conversion conversion (text);
		if (conversion)
			conversion->appendFloatValue (value, decimals);
	});
}

String& String::appendFormat (const String& format, const Variant* arguments, int32_t count)
{
	// The format may be this very String, so its text is held while the output is appended.
	String keep (format);
	return change ([&] {
		Conversion conversion (text);
		if (conversion)
			conversion->appendFormat (keep.text, arguments, count);
	});
}

String& String::appendFormat (const String& format, const Variant& a1)
{
	// The overloads with separate arguments collect them in a local array, which lasts for the
	// call they forward to.
	Variant arguments[] = {a1};
	return appendFormat (format, arguments, 1);
}

String& String::appendFormat (const String& format, const Variant& a1, const Variant& a2)
{
	Variant arguments[] = {a1, a2};
	return appendFormat (format, arguments, 2);
}

String& String::appendFormat (const String& format, const Variant& a1, const Variant& a2, const Variant& a3)
{
	Variant arguments[] = {a1, a2, a3};
	return appendFormat (format, arguments, 3);
}

String& String::appendFormat (const String& format, const Variant& a1, const Variant& a2, const Variant& a3,
                              const Variant& a4)
{
	Variant arguments[] = {a1, a2, a3, a4};
	return appendFormat (format, arguments, 4);
}

// Constants -------------------------------------------------------------------

const String& String::getLineEnd (int32_t lineFormat)
{
	// Built on the first call and kept from then on, so the returned reference stays valid after
	// the call. Format 1 selects CR LF, 2 CR, and other values LF.
	static const String crlf ("\r\n");
	static const String cr ("\r");
	static const String lf ("\n");
	return lineFormat == 1 ? crlf : (lineFormat == 2 ? cr : lf);
}
