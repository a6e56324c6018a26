/*
 * Answers questions about single UTF-16 units through one shared object. The letter, number and
 * case tests turn the unit into a one-bit ICU category mask and intersect it with the wanted
 * categories. Whitespace, printability and case mapping go to the C library instead and so follow
 * its current locale.
 */
#include "strings/UnicodeUtilities.h"
#include "text/strings/StringExports.h"

#include <unicode/uchar.h>

#include <cctype>
#include <cwctype>
#include <new>

namespace Core {
namespace Text {

namespace {

/** Unicode general category of the unit's low 16 bits, as a mask. */
uint32_t categoryMask (uint32_t c)
{
	return U_MASK (u_charType (UChar32 (c & 0xFFFF)));
}

} // namespace

UnicodeUtilities& UnicodeUtilities::instance ()
{
	// Made once, safe against concurrent first calls, never destroyed.
	static UnicodeUtilities* singleton = new (std::nothrow) UnicodeUtilities;
	return *singleton;
}

tresult UnicodeUtilities::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<RefCounted, IUnicodeUtilities> (this, iid, object);
}

bool UnicodeUtilities::isAlpha (uint32_t c)
{
	// Only decimal digits are taken out, so combining marks and other numbers, such as the Roman
	// numeral U+2160, still count as alphabetic.
	return isAlphaNumeric (c) && (categoryMask (c) & U_GC_ND_MASK) == 0;
}

bool UnicodeUtilities::isAlphaNumeric (uint32_t c)
{
	return (categoryMask (c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

bool UnicodeUtilities::isWhitespace (uint32_t c)
{
	// Higher bits are dropped: 0x10020 is judged as the space 0x20.
	uint32_t unit = c & 0xFFFF;
	if (unit < 128)
		return std::isspace (int (unit)) != 0;
	return std::iswspace (wint_t (unit)) != 0;
}

bool UnicodeUtilities::isDigit (uint32_t c)
{
	return c < 256 && c >= '0' && c <= '9';
}

bool UnicodeUtilities::isASCII (uint32_t c)
{
	return c < 128;
}

bool UnicodeUtilities::isPrintable (uint32_t c)
{
	// Everything from 128 up passes, control characters such as U+0085 included.
	return c >= 128 || std::isprint (int (c)) != 0;
}

bool UnicodeUtilities::isLowercase (uint32_t c)
{
	return (categoryMask (c) & U_GC_LL_MASK) != 0;
}

bool UnicodeUtilities::isUppercase (uint32_t c)
{
	// Titlecase letters such as U+01C5 count as uppercase too.
	return (categoryMask (c) & (U_GC_LU_MASK | U_GC_LT_MASK)) != 0;
}

uint16_t UnicodeUtilities::toLowercase (uint32_t c)
{
	return uint16_t (std::towlower (wint_t (c)));
}

uint16_t UnicodeUtilities::toUppercase (uint32_t c)
{
	return uint16_t (std::towupper (wint_t (c)));
}

} // namespace Text
} // namespace Core

// The exports, outside the namespace.
using namespace Core::Text;

IUnicodeUtilities* GetUnicodeUtilities ()
{
	return &UnicodeUtilities::instance ();
}
