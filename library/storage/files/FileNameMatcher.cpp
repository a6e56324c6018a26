/*
 * Tests a name against a plain text pattern, for equality or as a substring, as the option bits
 * choose.
 */
#include "storage/FileNameMatcher.h"

FileNameMatcher::FileNameMatcher (IUrl& folder, const String& pattern, int32_t options)
: folder (folder),
  pattern (pattern),
  options (options)
{}

tresult FileNameMatcher::queryInterface (UIDRef iid, void** object)
{
	QUERY_INTERFACE (IFileNameMatcher)
	return RefCounted::queryInterface (iid, object);
}

bool FileNameMatcher::matches (const String& name) const
{
	bool caseSensitive = (options & kCaseSensitive) != 0;
	if (options & kWholeName)
		return name.compare (pattern, caseSensitive) == 0;
	// An empty pattern accepts every name here, while under kWholeName it equals only the empty
	// name.
	return pattern.isEmpty () || name.index (pattern, caseSensitive) >= 0;
}
