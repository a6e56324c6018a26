// Fuzzes the parsing of location and query texts, which come from documents
// and settings: setUrl, decodeParameters and decodePath (String and 8-bit
// forms), followed by getUrl, normalize and some path arithmetic on the
// result. The first byte picks how the rest becomes text (UTF-8, which may
// be refused as a whole, or Latin-1, which takes any byte) and the type
// argument.

#include "storage/Url.h"
#include "storage/UrlEncoder.h"

#include "core/values/CString.h"
#include "core/values/String.h"
#include "text/dictionaries/DictionaryExports.h"
#include "text/dictionaries/IStringDictionary.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	if (size < 1 || size > (1u << 24))
		return 0;
	uint8_t control = data[0];
	std::string bytes (reinterpret_cast<const char*> (data + 1), size - 1);
	String text;
	text.appendCString ((control & 1) ? TextEncoding::kLatin1 : TextEncoding::kUTF8, bytes.data (),
	                    int32_t (bytes.size ()));
	int32_t type = int32_t ((control >> 1) & 7) - 2; // -2 .. 5: inside and outside -1..2

	Url url;
	url.setUrl (text, type);
	String out;
	url.getUrl (out, true);
	url.normalize (1);
	url.getUrl (out, true);
	String name;
	url.getName (name, false);
	url.getExtension (name);
	url.getParentPath (name);
	url.isRootPath ();
	Url other;
	other.setUrl (out, Url::kDetectType);
	other.isEqualUrl (url, true);
	if (url.makeRelative (other))
		url.makeAbsolute (other);
	url.ascend ();
	url.descend (text, type);
	url.getNativePathString (out);
	char native[64];
	url.getNativePathUTF8 (native, sizeof (native));

	const UrlEncoder encoder ((control & 0x10) ? UrlEncoder::kForm : UrlEncoder::kStandard);
	AutoPtr<IStringDictionary> parameters (CreateStringDictionary ());
	if (parameters)
	{
		encoder.decodeParameters (*parameters, text);
		encoder.encodeParameters (*parameters);
	}
	AutoPtr<ICStringDictionary> byteParameters (CreateCStringDictionary ());
	MutableCString zeroTerminated (bytes.c_str ());
	if (byteParameters)
	{
		encoder.decodeParameters (*byteParameters, zeroTerminated);
		encoder.encodeParameters (*byteParameters);
	}
	encoder.decodePath (text);
	encoder.decodePath (CString (zeroTerminated));
	encoder.decode (text);
	encoder.encodePath (encoder.decodePath (text));
	return 0;
}
