/*
 * Finds the plain ASCII text for a single typographic or accented character by a linear search of
 * a constant table. The replacements are string literals, so a returned pointer stays valid for
 * the whole run and must not be freed.
 */
#include "strings/SpecialCharacters.h"

namespace Core {
namespace Text {

namespace {

// A row holds no length, so the replacement has to be zero-terminated.
struct Entry
{
	uchar unit;
	const char* replacement;
};

// Searched in order. Æ and æ stand as a single A and a.
const Entry kTable[] = {
	// quotation marks
	{0x00AB, "\""},
	{0x00BB, "\""},
	{0x02BA, "\""},
	{0x030B, "\""},
	{0x030E, "\""},
	{0x201C, "\""},
	{0x201D, "\""},
	{0x201E, "\""},
	{0x201F, "\""},
	{0x2033, "\""},
	{0x2036, "\""},
	{0x3003, "\""},
	{0x301D, "\""},
	{0x301E, "\""},
	{0x301F, "\""},
	{0xFF02, "\""},
	// apostrophes
	{0x00B4, "'"},
	{0x02B9, "'"},
	{0x02BC, "'"},
	{0x02C8, "'"},
	{0x0301, "'"},
	{0x2018, "'"},
	{0x2019, "'"},
	{0x201A, "'"},
	{0x201B, "'"},
	{0x2032, "'"},
	{0x2034, "'"},
	{0x2037, "'"},
	{0xFF07, "'"},
	// grave accents
	{0x02CB, "`"},
	{0x0300, "`"},
	{0x2035, "`"},
	// German letters
	{0x00C4, "Ae"},
	{0x00D6, "Oe"},
	{0x00DC, "Ue"},
	{0x00E4, "ae"},
	{0x00F6, "oe"},
	{0x00FC, "ue"},
	{0x00DF, "ss"},
	// upper case
	{0x00C0, "A"},
	{0x00C1, "A"},
	{0x00C2, "A"},
	{0x00C3, "A"},
	{0x00C5, "A"},
	{0x00C6, "A"},
	{0x00C7, "C"},
	{0x00C8, "E"},
	{0x00C9, "E"},
	{0x00CA, "E"},
	{0x00CB, "E"},
	{0x00CC, "I"},
	{0x00CD, "I"},
	{0x00CE, "I"},
	{0x00CF, "I"},
	{0x00D0, "D"},
	{0x00D1, "N"},
	{0x00D2, "O"},
	{0x00D3, "O"},
	{0x00D4, "O"},
	{0x00D5, "O"},
	{0x00D8, "O"},
	{0x00D7, "X"},
	{0x00D9, "U"},
	{0x00DA, "U"},
	{0x00DB, "U"},
	{0x00DD, "Y"},
	// lower case
	{0x00E0, "a"},
	{0x00E1, "a"},
	{0x00E2, "a"},
	{0x00E3, "a"},
	{0x00E5, "a"},
	{0x00E6, "a"},
	{0x00E7, "c"},
	{0x00E8, "e"},
	{0x00E9, "e"},
	{0x00EA, "e"},
	{0x00EB, "e"},
	{0x00EC, "i"},
	{0x00ED, "i"},
	{0x00EE, "i"},
	{0x00EF, "i"},
	{0x00F1, "n"},
	{0x00F2, "o"},
	{0x00F3, "o"},
	{0x00F4, "o"},
	{0x00F5, "o"},
	{0x00F8, "o"},
	{0x00F9, "u"},
	{0x00FA, "u"},
	{0x00FB, "u"},
};

// Pins the row count so that a row added or lost by accident stops the build; a deliberate change
// must update the number too.
static_assert (sizeof (kTable) / sizeof (kTable[0]) == 90, "the table has 90 entries");

} // namespace

namespace SpecialCharacters {

// 0x00C4 gives "Ae" and 0x00C5 gives "A". Plain ASCII units are not listed and return null after a
// full pass. The first match wins, so a second row for the same unit would have no effect.
const char* lookup (uchar unit)
{
	for (const Entry& entry : kTable)
		if (entry.unit == unit)
			return entry.replacement;
	return nullptr;
}

} // namespace SpecialCharacters

} // namespace Text
} // namespace Core
