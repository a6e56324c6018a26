#include "files/NamePattern.h"

#include "core/values/String.h"
#include "text/regex/RegexExports.h"

std::unique_ptr<NamePattern> NamePattern::create (const String& expression, bool ignoreCase)
{
	IRegularExpression* compiled = CreateRegularExpression ();
	if (compiled == nullptr)
		return nullptr;
	std::unique_ptr<NamePattern> pattern (new NamePattern (compiled));
	// "(?s)": a name may hold line breaks, and "*" stands for any run of characters.
	String text ("(?s)");
	text.append (expression);
	compiled->construct (text, ignoreCase ? RegularExpressionOptions::kCaseInsensitive : 0);
	return pattern;
}

bool NamePattern::matchesWhole (const String& name) const
{
	return expression->fullMatch (name);
}
