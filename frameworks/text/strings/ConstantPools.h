#pragma once
// The interned constant strings and the shared empty string object.

#include "core/values/CString.h"
#include "core/values/String.h"
#include "strings/CStringHashTable.h"

namespace Core {
namespace Text {

namespace ConstantPools {

constexpr int32_t kBucketCount = 2500;

struct StringEntry
{
	CStringKey key; ///< an owned copy of the text
	String string;
};

struct CStringEntry
{
	CStringKey key; ///< points into the text object of string
	CString string;
};

/** Releases the shared empty string object, then the String pool, then the
    CString pool; the handles they gave out become invalid. Run at unload. */
void releaseAll ();

} // namespace ConstantPools

} // namespace Text
} // namespace Core
