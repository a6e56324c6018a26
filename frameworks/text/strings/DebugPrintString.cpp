/*
 * Converts a String into a temporary UTF-8 buffer of four bytes per unit plus a zero byte, then
 * prints it when toCString returns nonzero.
 */
#include "strings/DebugPrintString.h"
#include "core/portable/DebugPrint.h"

#include "core/values/String.h"

#include <vector>

namespace Core {
namespace Platform {

void debugPrintString (const String& text)
{
	int32_t length = text.length ();
	if (length == 0)
		return;
	std::vector<char> buffer (size_t (length) * 4 + 1);
	if (text.toCString (TextEncoding::kUTF8, buffer.data (), int32_t (buffer.size ())))
		debugPrint (buffer.data ());
}

} // namespace Platform
} // namespace Core
