#include "storage/WildcardFileNameMatcher.h"

#include "files/NamePattern.h"

WildcardFileNameMatcher::WildcardFileNameMatcher (IUrl& folder, const String& pattern, int32_t options)
: FileNameMatcher (folder, pattern, options),
  expression (NamePattern::create (makeExpression (pattern), (options & kCaseSensitive) == 0))
{}

WildcardFileNameMatcher::~WildcardFileNameMatcher () = default;

bool WildcardFileNameMatcher::matches (const String& name) const
{
	return expression && expression->matchesWhole (name);
}

String WildcardFileNameMatcher::makeExpression (const String& pattern)
{
	// Letters and digits stand for themselves (a backslash would make some
	// of them escapes), and so do characters outside ASCII; every other
	// ASCII character is escaped, which makes it literal whatever it is.
	String expression;
	int32_t length = pattern.length ();
	for (int32_t i = 0; i < length; i++)
	{
		uchar c = pattern.charAt (i);
		if (c == '*')
		{
			expression.appendASCII (".*");
			continue;
		}
		bool plain = c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
		if (!plain)
			expression.appendASCII ("\\");
		uchar units[2] = {c, 0};
		expression.appendChars (units, 1);
	}
	return expression;
}
