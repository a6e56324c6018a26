/*
 * Forwards to UID's own format and parsing functions.
 */
#include "base/UidText.h"

namespace ZQ {

const char* uidFormatText (int32_t mode)
{
	return UID::formatText (mode);
}

bool parseUid (UID& uid, const char* text, int32_t mode)
{
	return uid.fromText (text, mode);
}

} // namespace ZQ
