/*
 * Compiles a pattern with PCRE2 and tests whether a whole text matches it. construct replaces the
 * compiled code that fullMatch uses; while code is null, because nothing was compiled or PCRE2
 * refused the pattern, no text matches. The String overloads convert to UTF-8 and call the char
 * versions. The general context leads PCRE2's memory requests to memAlloc and memFree.
 */
#include "regex/RegularExpression.h"
#include "core/values/CString.h"
#include "core/values/String.h"

#include <cstring>
#include <new>

namespace Core {
namespace Text {

namespace {

void* allocate (PCRE2_SIZE size, void*)
{
	// The size is cut to 32 bits for memAlloc, so a larger request has to fail here: 0x100000010
	// would otherwise become a block of 16 bytes.
	return size <= 0xFFFFFFFFu ? memAlloc (uint32_t (size)) : nullptr;
}

void deallocate (void* block, void*)
{
	memFree (block);
}

} // namespace

RegularExpression::RegularExpression ()
: context (pcre2_general_context_create (allocate, deallocate, nullptr))
{}

RegularExpression::~RegularExpression ()
{
	discard ();
	if (context)
		pcre2_general_context_free (context);
}

tresult RegularExpression::queryInterface (UIDRef iid, void** object)
{
	QUERY_INTERFACE (IRegularExpression)
	return RefCounted::queryInterface (iid, object);
}

void RegularExpression::discard ()
{
	if (code)
		pcre2_code_free (code);
	code = nullptr;
}

tresult RegularExpression::construct (const String& pattern, int32_t options)
{
	MutableCString bytes (pattern, TextEncoding::kUTF8);
	return construct (bytes.str (), options);
}

tresult RegularExpression::construct (const char* pattern, int32_t options)
{
	// The old code goes before the arguments are checked, so a null pattern leaves the object
	// without an expression.
	discard ();
	if (pattern == nullptr || context == nullptr)
		return kResultOk;
	pcre2_compile_context* compile = pcre2_compile_context_create (context);
	if (compile == nullptr)
		return kResultOk;
	uint32_t flags = PCRE2_UTF;
	if (options & RegularExpressionOptions::kCaseInsensitive)
		flags |= PCRE2_CASELESS;
	int error = 0;
	PCRE2_SIZE offset = 0;
	code =
		pcre2_compile (reinterpret_cast<PCRE2_SPTR> (pattern), PCRE2_ZERO_TERMINATED, flags, &error, &offset, compile);
	pcre2_compile_context_free (compile);
	return kResultOk;
}

bool RegularExpression::fullMatch (const String& text)
{
	MutableCString bytes (text, TextEncoding::kUTF8);
	return fullMatch (bytes.str ());
}

bool RegularExpression::fullMatch (const char* text)
{
	if (code == nullptr || text == nullptr)
		return false;
	pcre2_match_data* data = pcre2_match_data_create_from_pattern (code, context);
	if (data == nullptr)
		return false;
	// Anchored at both ends: the whole text must match. Invalid UTF-8 is
	// refused by the UTF check with an error, which matches nothing; so do
	// the match and depth limits, kept at PCRE2's defaults.
	int result = pcre2_match (code, reinterpret_cast<PCRE2_SPTR> (text), std::strlen (text), 0,
	                          PCRE2_ANCHORED | PCRE2_ENDANCHORED, data, nullptr);
	pcre2_match_data_free (data);
	// The match data is sized from the pattern, so a match gives a positive count; no match and
	// errors are both negative.
	return result >= 0;
}

} // namespace Text
} // namespace Core
