#pragma once
// The name matcher of wildcard patterns, in which "*" stands for any run of
// characters and every other character stands for itself.

#include "storage/FileNameMatcher.h"

#include <memory>

class NamePattern;

class WildcardFileNameMatcher: public FileNameMatcher
{
public:
	WildcardFileNameMatcher (IUrl& folder, const String& pattern, int32_t options);
	~WildcardFileNameMatcher () override;

	/** False when the pattern could not be built. */
	bool isValid () const { return expression != nullptr; }
	/** The whole name matches the pattern (ignoring case without option bit 0). */
	bool matches (const String& name) const override;

	/** The regular expression of a wildcard pattern: "*" becomes ".*", every
	    other character that the expression engine treats specially is escaped. */
	static String makeExpression (const String& pattern);

private:
	std::unique_ptr<NamePattern> expression;
};
