/*
 * Percent-encodes and decodes plain text, paths and query strings. The String methods turn text
 * into bytes, run the byte helpers and build a String again, while the CString forms of encode,
 * decode and the parameter methods work on the given bytes directly. Paths are handled component
 * by component so that their slashes stay as they are. The mode only affects encoding; decoding
 * treats both modes alike.
 */
#include "storage/UrlEncoder.h"

#include "text/dictionaries/IStringDictionary.h"

#include <cstring>

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

bool isAlphaNumeric (unsigned char c)
{
	// Fixed ranges keep the result independent of the C locale, and bytes from 0x80 up never count
	// as letters.
	return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

int hexValue (unsigned char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'A' && c <= 'F')
		return c - 'A' + 10;
	if (c >= 'a' && c <= 'f')
		return c - 'a' + 10;
	return 0; // any other character counts 0
}

/** The length up to the first zero byte. */
size_t boundedLength (const std::string& bytes)
{
	size_t zero = bytes.find ('\0');
	return zero == std::string::npos ? bytes.size () : zero;
}

} // namespace

// Any mode other than kStandard is taken as kForm, so the code below has just two cases to handle.
UrlEncoder::UrlEncoder (int32_t mode, uint32_t textEncoding)
: mode (mode == kStandard ? kStandard : kForm),
  textEncoding (textEncoding)
{}

// Appends to out and stops at a zero byte. A space becomes "%20" in kStandard but "+" in kForm,
// and kForm also escapes "-", ".", "_" and "~".
void UrlEncoder::encodeBytes (std::string& out, const char* bytes, size_t length) const
{
	out.reserve (out.size () + length);
	for (size_t i = 0; i < length && bytes[i] != 0; i++)
	{
		// Must be unsigned: with a signed char, a byte such as 0xC3 would give a negative index
		// into the digits. Here it gives 12 and 3, so "%C3".
		auto c = static_cast<unsigned char> (bytes[i]);
		if (isAlphaNumeric (c) || (mode == kStandard && (c == '-' || c == '.' || c == '_' || c == '~')))
			out += char (c);
		else if (mode == kForm && c == ' ')
			out += '+';
		else
		{
			out += '%';
			out += kHexDigits[c >> 4];
			out += kHexDigits[c & 15];
		}
	}
}

// "%41" gives 4 * 16 + 1 = 65, which is "A". A "+" becomes a space whatever the mode, so a real
// plus must arrive as "%2B".
void UrlEncoder::decodeBytes (std::string& out, const char* bytes, size_t length)
{
	out.reserve (out.size () + length);
	for (size_t i = 0; i < length && bytes[i] != 0; i++)
	{
		char c = bytes[i];
		if (c == '%')
		{
			// Fewer than two characters after "%" end the text.
			if (i + 2 >= length || bytes[i + 1] == 0 || bytes[i + 2] == 0)
				break;
			out += char (hexValue (static_cast<unsigned char> (bytes[i + 1])) * 16 +
			             hexValue (static_cast<unsigned char> (bytes[i + 2])));
			// Steps over the two digits; the loop itself steps over the "%".
			i += 2;
		}
		else if (c == '+')
			out += ' ';
		else
			out += c;
	}
}

// Passes each non-empty component to transform and joins the results with single slashes, then
// restores a slash at either end: "/a//b/" gives "/a/b/".
template<class Transform>
void UrlEncoder::transformPath (std::string& out, const std::string& path, Transform transform)
{
	size_t length = boundedLength (path);
	std::string result;
	size_t start = 0;
	while (start < length)
	{
		size_t slash = path.find ('/', start);
		// A slash found behind the first zero byte lies outside the text.
		if (slash == std::string::npos || slash > length)
			slash = length;
		if (slash > start)
		{
			if (!result.empty ())
				result += '/';
			transform (result, path.data () + start, slash - start);
		}
		start = slash + 1;
	}
	if (length > 0 && path[0] == '/')
		result.insert (result.begin (), '/');
	// For "/" alone the leading slash is already back, and a second one would give "//".
	if (length >= 2 && path[length - 1] == '/')
		result += '/';
	out += result;
}

void UrlEncoder::encodePathBytes (std::string& out, const std::string& path) const
{
	transformPath (out, path, [this] (std::string& o, const char* b, size_t n) { encodeBytes (o, b, n); });
}

void UrlEncoder::decodePathBytes (std::string& out, const std::string& path)
{
	transformPath (out, path, [] (std::string& o, const char* b, size_t n) { decodeBytes (o, b, n); });
}

// Pairs tokens by the character that ended them. In "a=1&b", "a" ends in "=" and waits, "1"
// completes the pair, and "b" is added with an empty value. ";" separates like "&".
template<class Append>
void UrlEncoder::splitQuery (const std::string& query, Append append)
{
	size_t length = boundedLength (query);
	char endingBefore = 0; // the character that ended the previous non-empty token
	std::string tokenBefore;
	size_t start = 0;
	while (start <= length)
	{
		size_t end = start;
		while (end < length && query[end] != '&' && query[end] != ';' && query[end] != '=')
			end++;
		char ending = end < length ? query[end] : 0;
		if (end > start)
		{
			std::string token = query.substr (start, end - start);
			// A token that ends in "=" is a key whose value is still to come, so nothing is added
			// yet.
			if (ending != '=')
			{
				if (endingBefore == '=')
					append (tokenBefore, token);
				else
					append (token, std::string ());
			}
			tokenBefore = std::move (token);
			endingBefore = ending;
		}
		if (end >= length)
			break;
		start = end + 1;
	}
}

String UrlEncoder::bytesToString (const std::string& bytes) const
{
	String text;
	// Only the bytes before the first zero are used. No bytes, or more than an int32_t can count,
	// give an empty String.
	size_t length = boundedLength (bytes);
	if (length > 0 && length <= 0x7FFFFFFF)
		text.appendCString (textEncoding, bytes.data (), int32_t (length));
	return text;
}

std::string UrlEncoder::stringToBytes (const String& text) const
{
	MutableCString bytes (text, textEncoding);
	return std::string (bytes.str ());
}

std::string UrlEncoder::asciiBytes (const String& text)
{
	MutableCString bytes (text, TextEncoding::kASCII);
	return std::string (bytes.str ());
}

String UrlEncoder::encode (const String& text) const
{
	std::string bytes = stringToBytes (text);
	std::string out;
	// The output holds only letters, digits, "%", "+" and a few marks, so reading it as ASCII
	// loses nothing.
	encodeBytes (out, bytes.data (), bytes.size ());
	return String (TextEncoding::kASCII, out.c_str ());
}

// Escapes the bytes as given; textEncoding plays no part.
MutableCString UrlEncoder::encode (const CString& bytes) const
{
	std::string out;
	encodeBytes (out, bytes.str (), std::strlen (bytes.str ()));
	return MutableCString (out.c_str ());
}

String UrlEncoder::decode (const String& text) const
{
	// Encoded text is expected to be ASCII; textEncoding applies only to the bytes that decoding
	// yields.
	std::string bytes = asciiBytes (text);
	std::string out;
	decodeBytes (out, bytes.data (), bytes.size ());
	return bytesToString (out);
}

MutableCString UrlEncoder::decode (const CString& bytes) const
{
	std::string out;
	decodeBytes (out, bytes.str (), std::strlen (bytes.str ()));
	return MutableCString (out.c_str ());
}

String UrlEncoder::encodePath (const String& path) const
{
	std::string bytes = stringToBytes (path);
	std::string out;
	encodePathBytes (out, bytes);
	return String (TextEncoding::kASCII, out.c_str ());
}

// Goes through String, so the path must be in textEncoding.
MutableCString UrlEncoder::encodePath (const CString& path) const
{
	String text;
	path.toString (text, textEncoding);
	return MutableCString (encodePath (text), textEncoding);
}

String UrlEncoder::decodePath (const String& path) const
{
	std::string bytes = asciiBytes (path);
	std::string out;
	decodePathBytes (out, bytes);
	return bytesToString (out);
}

MutableCString UrlEncoder::decodePath (const CString& path) const
{
	String text;
	path.toString (text, textEncoding);
	return MutableCString (decodePath (text), textEncoding);
}

String UrlEncoder::encodeParameters (IStringDictionary& parameters) const
{
	std::string out;
	int32_t count = parameters.countEntries ();
	for (int32_t i = 0; i < count; i++)
	{
		if (i > 0)
			out += '&';
		std::string key = stringToBytes (parameters.getKeyAt (i));
		encodeBytes (out, key.data (), key.size ());
		std::string value = stringToBytes (parameters.getValueAt (i));
		// Encoded apart from out, because "=" is written only if there is a value: "a" with "1"
		// and "b" with none give "a=1&b", which splitQuery reads back the same way.
		std::string encodedValue;
		encodeBytes (encodedValue, value.data (), value.size ());
		if (!encodedValue.empty ())
		{
			out += '=';
			out += encodedValue;
		}
	}
	return String (TextEncoding::kASCII, out.c_str ());
}

MutableCString UrlEncoder::encodeParameters (ICStringDictionary& parameters) const
{
	std::string out;
	int32_t count = parameters.countEntries ();
	for (int32_t i = 0; i < count; i++)
	{
		if (i > 0)
			out += '&';
		const char* key = parameters.getKeyAt (i).str ();
		encodeBytes (out, key, std::strlen (key));
		const char* value = parameters.getValueAt (i).str ();
		std::string encodedValue;
		encodeBytes (encodedValue, value, std::strlen (value));
		if (!encodedValue.empty ())
		{
			out += '=';
			out += encodedValue;
		}
	}
	return MutableCString (out.c_str ());
}

// Replaces the present entries. Splitting comes before decoding, so an escaped separator stays
// data: "a%26b=1" gives the key "a&b", not two entries.
void UrlEncoder::decodeParameters (IStringDictionary& parameters, const String& query) const
{
	parameters.removeAll ();
	splitQuery (asciiBytes (query), [&] (const std::string& key, const std::string& value) {
		std::string decodedKey, decodedValue;
		decodeBytes (decodedKey, key.data (), key.size ());
		decodeBytes (decodedValue, value.data (), value.size ());
		parameters.appendEntry (bytesToString (decodedKey), bytesToString (decodedValue));
	});
}

void UrlEncoder::decodeParameters (ICStringDictionary& parameters, const CString& query) const
{
	parameters.removeAll ();
	splitQuery (std::string (query.str ()), [&] (const std::string& key, const std::string& value) {
		std::string decodedKey, decodedValue;
		decodeBytes (decodedKey, key.data (), key.size ());
		decodeBytes (decodedValue, value.data (), value.size ());
		// c_str ends at the first zero byte, so a decoded "a%00b" is passed on as "a".
		parameters.appendEntry (MutableCString (decodedKey.c_str ()), MutableCString (decodedValue.c_str ()));
	});
}
