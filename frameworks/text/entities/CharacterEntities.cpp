/*
 * Turns characters into entity texts and entity names back into characters, builds the
 * declarations of the named set and gives encodings their XML names. The switch in entityFor
 * repeats the contents of the tables that characterFor searches, so a new entity has to go into
 * both. Tab, line feed and carriage return are written in the numeric form of kControl, although
 * kNamed has names for them.
 */
#include "entities/CharacterEntities.h"
#include "text/strings/TextEncodings.h"
#include "text/textstreams/ITextStreamer.h"

#include <cstdio>
#include <cstring>

namespace Core {
namespace Text {
namespace CharacterEntities {

const CharacterEntity kMarkup[5] = {{34, "quot"}, {38, "amp"}, {39, "apos"}, {60, "lt"}, {62, "gt"}};
const CharacterEntity kNamed[9] = {{9, "tab"},   {10, "nl"},     {13, "cr"},      {160, "nbsp"},   {169, "copy"},
                                   {174, "reg"}, {8364, "euro"}, {8482, "trade"}, {10084, "heart"}};
const CharacterEntity kControl[3] = {{10, "#10"}, {13, "#13"}, {9, "#9"}};

const char* entityFor (uchar unit)
{
	switch (unit)
	{
	case 9:
		return "&#9;";
	case 10:
		return "&#10;";
	case 13:
		return "&#13;";
	case 34:
		return "&quot;";
	case 38:
		return "&amp;";
	case 39:
		return "&apos;";
	case 60:
		return "&lt;";
	case 62:
		return "&gt;";
	case 160:
		return "&nbsp;";
	case 169:
		return "&copy;";
	case 174:
		return "&reg;";
	case 8364:
		return "&euro;";
	case 8482:
		return "&trade;";
	case 10084:
		return "&heart;";
	default:
		return nullptr;
	}
}

// The name comes without ampersand and semicolon and must match in case: "amp" gives 38, "AMP"
// gives 0. kControl is not searched, so "#10" gives 0 as well.
uchar characterFor (const char* name)
{
	for (const CharacterEntity& entity : kMarkup)
		if (std::strcmp (entity.name, name) == 0)
			return entity.character;
	for (const CharacterEntity& entity : kNamed)
		if (std::strcmp (entity.name, name) == 0)
			return entity.character;
	return 0;
}

MutableCString buildEntityDeclarations (int32_t lineFormat)
{
	const char* lineEnd = lineFormat == TextLineFormat::kCRLF ? "\r\n"
	                      : lineFormat == TextLineFormat::kCR ? "\r"
	                                                          : "\n";
	MutableCString text;
	// Only kNamed is declared, since XML predefines the five markup names. The entry for 160
	// declares nbsp as "&#160;".
	for (const CharacterEntity& entity : kNamed)
		text.appendPrintf ("<!ENTITY %s \"&#%d;\">%s", entity.name, int (entity.character), lineEnd);
	return text;
}

const CString& getBuiltInDeclarations ()
{
	static const MutableCString declarations = buildEntityDeclarations (TextLineFormat::kLF);
	return declarations;
}

const char* xmlEncodingName (uint32_t encoding)
{
	switch (encoding)
	{
	case TextEncoding::kASCII:
		return "US-ASCII";
	case TextEncoding::kLatin1:
		return "ISO-8859-1";
	case TextEncoding::kUTF8:
		return "UTF-8";
	// Both byte orders share one name, so the result does not tell them apart.
	case TextEncoding::kUTF16LE:
	case TextEncoding::kUTF16BE:
		return "UTF-16";
	default:
		return nullptr;
	}
}

} // namespace CharacterEntities
} // namespace Text
} // namespace Core
