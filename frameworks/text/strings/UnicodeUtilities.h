#pragma once
// Classification and case mapping of single UTF-16 units: the character
// sets from the Unicode character database (ICU), the C library's classes
// and case mapping where those are asked for.

#include "core/portable/RefCounted.h"
#include "text/strings/IUnicodeUtilities.h"

namespace Core {
namespace Text {

class UnicodeUtilities: public RefCounted,
						public IUnicodeUtilities
{
public:
	/** The process-wide object; it lives until the process ends. */
	static UnicodeUtilities& instance ();

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (RefCounted)

	bool isAlpha (uint32_t c) override;
	bool isAlphaNumeric (uint32_t c) override;
	bool isWhitespace (uint32_t c) override;
	bool isDigit (uint32_t c) override;
	bool isASCII (uint32_t c) override;
	bool isPrintable (uint32_t c) override;
	bool isLowercase (uint32_t c) override;
	bool isUppercase (uint32_t c) override;
	uint16_t toLowercase (uint32_t c) override;
	uint16_t toUppercase (uint32_t c) override;
};

} // namespace Text
} // namespace Core
