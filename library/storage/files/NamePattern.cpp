#include "files/NamePattern.h"

#include "core/values/CString.h"
#include "core/values/String.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

std::unique_ptr<NamePattern> NamePattern::create (const String& expression, bool ignoreCase)
{
	MutableCString bytes (expression, TextEncoding::kUTF8);
	uint32_t options = PCRE2_UTF | PCRE2_DOTALL | PCRE2_ANCHORED | PCRE2_ENDANCHORED;
	if (ignoreCase)
		options |= PCRE2_CASELESS;
	int error = 0;
	PCRE2_SIZE offset = 0;
	pcre2_code* code = pcre2_compile (reinterpret_cast<PCRE2_SPTR> (bytes.str ()), PCRE2_ZERO_TERMINATED, options,
	                                  &error, &offset, nullptr);
	if (code == nullptr)
		return nullptr;
	std::unique_ptr<NamePattern> pattern (new NamePattern);
	pattern->code = code;
	return pattern;
}

NamePattern::~NamePattern ()
{
	pcre2_code_free (static_cast<pcre2_code*> (code));
}

bool NamePattern::matchesWhole (const String& name) const
{
	auto* compiled = static_cast<pcre2_code*> (code);
	MutableCString bytes (name, TextEncoding::kUTF8);
	pcre2_match_data* data = pcre2_match_data_create_from_pattern (compiled, nullptr);
	if (data == nullptr)
		return false;
	int result = pcre2_match (compiled, reinterpret_cast<PCRE2_SPTR> (bytes.str ()), PCRE2_SIZE (bytes.length ()), 0, 0,
	                          data, nullptr);
	pcre2_match_data_free (data);
	return result >= 0;
}
