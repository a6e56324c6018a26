#pragma once
// Percent-encoding of URL texts: whole texts, paths segment by segment, and
// query parameters ("key=value&...") to and from string dictionaries.
//
// Standard mode keeps the unreserved characters of RFC 3986 (letters,
// digits, "-", ".", "_", "~"); form mode keeps letters and digits and writes
// a space as "+". Decoding takes "+" as a space in both modes.

#include "core/values/CString.h"
#include "core/values/String.h"
#include "text/strings/TextEncodings.h"

#include <cstdint>
#include <string>

struct IStringDictionary;
struct ICStringDictionary;

class UrlEncoder
{
public:
	enum Mode : int32_t
	{
		kStandard = 0,
		kForm = 1 ///< any value other than 0
	};

	explicit UrlEncoder (int32_t mode = kStandard, uint32_t textEncoding = TextEncoding::kUTF8);

	/** The text in the text encoding, percent-encoded. */
	String encode (const String& text) const;
	MutableCString encode (const CString& bytes) const;
	/** The text read as ASCII, decoded, read back in the text encoding (up to
	    a decoded zero byte; bytes that do not read in the encoding give the
	    empty text). */
	String decode (const String& text) const;
	MutableCString decode (const CString& bytes) const;

	/** Each non-empty segment encoded, joined by one "/"; a leading "/" and,
	    on a path of 2 characters or more, a trailing "/" are kept. */
	String encodePath (const String& path) const;
	MutableCString encodePath (const CString& path) const;
	String decodePath (const String& path) const;
	MutableCString decodePath (const CString& path) const;

	/** "key=value&key&..." in the dictionary's order; a pair with an empty
	    value is written as the key alone. */
	String encodeParameters (IStringDictionary& parameters) const;
	MutableCString encodeParameters (ICStringDictionary& parameters) const;
	/** Empties the dictionary, then appends the pairs of the query text in order. */
	void decodeParameters (IStringDictionary& parameters, const String& query) const;
	void decodeParameters (ICStringDictionary& parameters, const CString& query) const;

	// The byte forms the operations above are built on.
	void encodeBytes (std::string& out, const char* bytes, size_t length) const;
	static void decodeBytes (std::string& out, const char* bytes, size_t length);
	void encodePathBytes (std::string& out, const std::string& path) const;
	static void decodePathBytes (std::string& out, const std::string& path);

private:
	int32_t mode;
	uint32_t textEncoding;

	template<class Transform>
	static void transformPath (std::string& out, const std::string& path, Transform transform);
	/** Calls append (key, value) for each pair of the query bytes, tokens still encoded. */
	template<class Append>
	static void splitQuery (const std::string& query, Append append);
	String bytesToString (const std::string& bytes) const;
	std::string stringToBytes (const String& text) const;
	static std::string asciiBytes (const String& text);
};
