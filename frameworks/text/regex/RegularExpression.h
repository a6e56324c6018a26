#pragma once
// A regular expression compiled by PCRE2 in UTF-8 mode, on the process
// allocator, matched against whole texts with PCRE2's default limits.

#include "text/regex/IRegularExpression.h"
#include "core/portable/RefCounted.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace Core {
namespace Text {

class RegularExpression final: public RefCounted,
							   public IRegularExpression
{
public:
	RegularExpression ();
	~RegularExpression () override;

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (RefCounted)

	tresult construct (const String& pattern, int32_t options) override;
	tresult construct (const char* pattern, int32_t options) override;
	bool fullMatch (const String& text) override;
	bool fullMatch (const char* text) override;

private:
	pcre2_general_context* context = nullptr;
	pcre2_code* code = nullptr;

	void discard ();
};

} // namespace Text
} // namespace Core
