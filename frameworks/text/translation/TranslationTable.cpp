/*
 * Stores texts by key and scope, fills the store from single calls or a whole MO file, and answers
 * lookups from it. Texts from either source pass through addString, which substitutes the
 * variables before storing. Variables therefore have to be added before the texts that use them: a
 * later one does not change what is already stored. A key without an entry is answered with the
 * key itself, its variables substituted at that moment.
 */
#include "translation/TranslationTable.h"
#include "entities/XmlEntityEncoder.h"
#include "textstreams/StringUnits.h"
#include "textstreams/UnitBuffer.h"
#include "text/binary/BinaryStreamAccessor.h"
#include "text/buffer/Buffer.h"

#include <cstring>

namespace Core {
namespace Text {

tresult TranslationTable::queryInterface (UIDRef iid, void** object)
{
	QUERY_INTERFACE (ITranslationTable)
	return RefCounted::queryInterface (iid, object);
}

// Variables ------------------------------------------------------------------

tresult TranslationTable::addVariable (const CString& name, const String& value)
{
	VariableEntry* entry = CStringHashTable<VariableEntry>::create ();
	if (entry == nullptr)
		return kResultFailed;
	if (!entry->key.copy (name.str ()))
	{
		// The table does not hold the entry yet, so it is released here.
		CStringHashTable<VariableEntry>::destroy (entry);
		return kResultFailed;
	}
	entry->value = value;
	variables.add (entry);
	return kResultOk;
}

namespace {

// Limits variable names to ASCII letters, which also lets substituteVariables narrow each unit to
// a char without loss.
bool isAsciiLetter (uchar c)
{
	return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

// Works in one pass from left to right. A value goes straight into the result and is not scanned
// again, so a "$" inside it stays as it is.
String TranslationTable::substituteVariables (const String& text) const
{
	if (text.isEmpty () || variables.count () == 0 || text.index ("$") < 0)
		return text;
	String result;
	StringUnits chars (text);
	const uchar* units = chars.data ();
	const int32_t length = chars.size ();
	UnitBuffer out (result);
	for (int32_t i = 0; i < length; i++)
	{
		if (units[i] != '$')
		{
			out.put (units[i]);
			continue;
		}
		if (i + 1 < length && units[i + 1] == '$')
		{
			out.put ('$');
			i++;
			continue;
		}
		// In "Hi $name!" the "$" is at 3 and end stops at 8, on the "!", which gives a name of 8 -
		// 3 - 1 = 4 letters.
		int32_t end = i + 1;
		while (end < length && isAsciiLetter (units[end]))
			end++;
		const int32_t nameLength = end - i - 1;
		const VariableEntry* variable = nullptr;
		if (nameLength > 0)
		{
			MutableCString name;
			if (name.resize (nameLength))
			{
				char* buffer = name.getBuffer ();
				for (int32_t k = 0; k < nameLength; k++)
					buffer[k] = char (units[i + 1 + k]);
				buffer[nameLength] = 0;
				variable = variables.lookup (buffer);
			}
		}
		if (variable)
		{
			// The value bypasses the buffer, so the units collected before it have to reach the
			// result first or the order would be wrong.
			out.flush ();
			result.append (variable->value);
		}
		else
			out.put (units + i, nameLength + 1);
		// The loop's own increment then moves on to end. For a "$" without a name, end is i + 1
		// and i stays where it is.
		i = end - 1;
	}
	// The destructor of out would flush too, but possibly after the return value has been made.
	out.flush ();
	return result;
}

// Strings --------------------------------------------------------------------

tresult TranslationTable::addString (const CString& scope, const CString& key, const String& text)
{
	String substituted = substituteVariables (text);
	KeyEntry* entry = keys.lookup (key.str ());
	if (entry == nullptr)
	{
		entry = CStringHashTable<KeyEntry>::create ();
		if (entry == nullptr)
			return kResultFailed;
		if (!entry->key.copy (key.str ()))
		{
			CStringHashTable<KeyEntry>::destroy (entry);
			return kResultFailed;
		}
		if (!keys.add (entry))
			return kResultFailed;
	}
	// A scope the key already has gets its text replaced; a new scope is appended, so the first
	// one added stays in front as the fallback.
	for (ScopedText& pair : entry->texts)
		if (std::strcmp (pair.scope.str (), scope.str ()) == 0)
		{
			pair.text = substituted;
			return kResultOk;
		}
	ScopedText pair;
	pair.scope = scope;
	pair.text = substituted;
	return entry->texts.add (pair) ? kResultOk : kResultFailed;
}

// A key with a single text gives that text whatever the scope. With several, the scope has to
// match exactly, otherwise the first text added is used: with texts for "menu" and "dialog" in
// that order, "toolbar" gets the one for "menu". The reference points into the entry and holds
// only while its texts are unchanged.
const String& TranslationTable::lookup (const KeyEntry& entry, const CString& scope) const
{
	if (entry.texts.count () > 1 && !scope.isEmpty ())
		for (const ScopedText& pair : entry.texts)
			if (std::strcmp (pair.scope.str (), scope.str ()) == 0)
				return pair.text;
	return entry.texts.count () > 0 ? entry.texts[0].text : String::kEmpty;
}

// Answers 1 when the key has no entry and out received the key instead; 0 for a text found or an
// empty key.
int32_t TranslationTable::translate (String& out, const CString& scope, const CString& key)
{
	if (key.isEmpty ())
	{
		out.empty ();
		return 0;
	}
	if (const KeyEntry* entry = keys.lookup (key.str ()))
	{
		out = lookup (*entry, scope);
		return 0;
	}
	out = substituteVariables (String (key.str ()));
	return 1;
}

int32_t TranslationTable::translateString (String& out, const CString& scope, const String& key)
{
	if (key.isEmpty ())
	{
		out.empty ();
		return 0;
	}
	// The table is keyed by byte strings, so the key is encoded for the lookup. On a miss, out is
	// made from the key as given, not from its encoded form.
	XmlEntityEncoder encoder;
	MutableCString ascii = encoder.encodeASCII (key);
	if (const KeyEntry* entry = keys.lookup (ascii.str ()))
		out = lookup (*entry, scope);
	else
		out = substituteVariables (key);
	return 0;
}

// MO files -------------------------------------------------------------------

namespace {

/** The strings of one table of an MO file, every length and offset checked
    against the file's size before anything is read or allocated. Every
    descriptor may point at the same long string: the bytes of all strings
    taken are capped at a small multiple of the file's size, which no file
    that stores each string once comes near. */
class MoStringReader
{
public:
	static constexpr uint64_t kFanOutLimit = 4;

	// A file of 1000 bytes gives a budget of 4000: of many descriptors sharing one string of 500
	// bytes, eight pass and the ninth is refused.
	MoStringReader (IO::BinaryStreamAccessor& reader, int64_t fileSize)
	: reader (reader),
	  fileSize (fileSize),
	  budget (uint64_t (fileSize) * kFanOutLimit)
	{}

	/** Reads the descriptor table at offset, then calls take (index, bytes,
	    length) for each of count strings; false on any failed read or seek
	    or a string outside the file. */
	template<class Take>
	bool readTable (uint32_t offset, uint32_t count, Take take)
	{
		IStream* stream = reader.getStream ();
		// Summed in 64 bits: a count of 0x20000000 times 8 would wrap to 0 in 32 bits and pass.
		if (uint64_t (offset) + uint64_t (count) * 8u > uint64_t (fileSize))
			return false;
		if (stream->seek (offset, IStream::kSeekSet) != int64_t (offset))
			return false;
		for (uint32_t k = 0; k < count; k++)
		{
			int32_t length = 0, at = 0;
			if (!reader.readInt32 (length) || !reader.readInt32 (at))
				return false;
			// Taken as unsigned, a negative length or offset becomes a huge one (-1 is
			// 4294967295), which the range check below refuses.
			const uint32_t stringLength = uint32_t (length), stringOffset = uint32_t (at);
			if (uint64_t (stringOffset) + stringLength > uint64_t (fileSize) || stringLength > budget)
				return false;
			budget -= stringLength;
			// Reading the string moves the stream away from the descriptors, so the place of the
			// next one is kept and restored after take.
			int64_t back = stream->tell ();
			if (stream->seek (stringOffset, IStream::kSeekSet) != int64_t (stringOffset))
				return false;
			// The string and its terminating zero, which the last string of a
			// file may lack.
			const uint32_t wanted = stringLength + 1;
			if (bytes.getSize () < wanted && !bytes.resize (wanted))
				return false;
			int32_t count = reader.readBytes (bytes.begin (), int32_t (wanted));
			if (count < int32_t (stringLength))
				return false;
			// The buffer is reused for the next string and may hold older bytes behind this one,
			// so take has to go by the length and copy what it keeps.
			take (k, reinterpret_cast<const char*> (bytes.begin ()), int32_t (stringLength));
			if (stream->seek (back, IStream::kSeekSet) != back)
				return false;
		}
		return true;
	}

private:
	IO::BinaryStreamAccessor& reader;
	int64_t fileSize;
	uint64_t budget; ///< string bytes still to be taken
	Buffer bytes;
};

} // namespace

// Reads both string tables completely before adding anything, so a file that fails a check leaves
// the translation table as it was.
tresult TranslationTable::loadStrings (IStream* stream, ITranslationListener* listener)
{
	if (stream == nullptr || !stream->isSeekable ())
		return kInvalidArgument;
	const int64_t start = stream->tell ();
	const int64_t fileSize = stream->seek (0, IStream::kSeekEnd);
	if (start < 0 || fileSize < 0 || stream->seek (start, IStream::kSeekSet) != start)
		return kResultFailed;

	IO::BinaryStreamAccessor reader (stream, 0);
	int32_t magic = 0;
	if (!reader.readInt32 (magic))
		return kResultFailed;
	// The MO magic number with its bytes reversed means the file has the other byte order; the
	// words read from here on are then swapped.
	if (uint32_t (magic) == 0xDE120495u)
		reader.setSwapped (true);
	else if (uint32_t (magic) != 0x950412DEu)
		return kResultFailed;
	int32_t header[6] = {};
	for (int32_t& word : header)
		if (!reader.readInt32 (word))
			return kResultFailed;
	const uint32_t count = uint32_t (header[1]);
	const uint32_t sourceOffset = uint32_t (header[2]), translationOffset = uint32_t (header[3]);
	// Each string takes a descriptor of 8 bytes in each table: a count the
	// file cannot hold is refused before anything is allocated.
	if (uint64_t (count) * 8u > uint64_t (fileSize))
		return kResultFailed;

	Vector<MutableCString> sources (int32_t (count > 0 ? count : 1));
	Vector<String> translations (int32_t (count > 0 ? count : 1));
	// One reader serves both tables, so sources and translations draw on the same byte budget.
	MoStringReader strings (reader, fileSize);
	bool ok = strings.readTable (sourceOffset, count, [&] (uint32_t, const char* bytes, int32_t length) {
		MutableCString source;
		source.append (bytes, length);
		sources.add (source);
	});
	ok = ok && strings.readTable (translationOffset, count, [&] (uint32_t, const char* bytes, int32_t length) {
		String text;
		text.appendCString (TextEncoding::kUTF8, bytes, length);
		translations.add (text);
	});
	// The callbacks cannot report a failed add; comparing the counts catches it and keeps sources
	// and translations paired by index.
	if (!ok || sources.count () != int32_t (count) || translations.count () != int32_t (count))
		return kResultFailed;

	XmlEntityEncoder encoder;
	for (int32_t k = 0; k < int32_t (count); k++)
	{
		// In MO files the empty source string carries the file's metadata, not a text to
		// translate.
		const CString& source = sources[k];
		if (source.isEmpty ())
			continue;
		String text = encoder.decodeText (translations[k]);
		// An empty translation is left out, so it neither hides the key nor replaces a text stored
		// earlier.
		if (text.isEmpty ())
			continue;
		MutableCString scope, key;
		const char* bytes = source.str ();
		// "[menu]Open" has its "]" at 5, which gives the scope "menu" (4 bytes from 1) and the key
		// "Open". Without a closing bracket the whole string is the key.
		const char* close = bytes[0] == '[' ? std::strchr (bytes, ']') : nullptr;
		if (close)
		{
			scope = MutableCString (source, 1, int32_t (close - bytes) - 1);
			key = MutableCString (close + 1);
		}
		else
			key = source;
		addString (scope, key, text);
		// The listener gets the decoded text with its variables still in place, as addString
		// substitutes them in its own copy.
		if (listener)
			listener->stringAdded (scope, key, text);
	}
	return kResultOk;
}

} // namespace Text
} // namespace Core
