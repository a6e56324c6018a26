#pragma once
// A compiled regular expression of the text framework that tests whole names.

#include "core/portable/RefCounted.h"
#include "text/regex/IRegularExpression.h"

#include <memory>

class String;

class NamePattern
{
public:
	/** Null when the text framework gives no expression. A pattern that
	    does not compile makes an expression that matches nothing. */
	static std::unique_ptr<NamePattern> create (const String& expression, bool ignoreCase);

	/** The expression covers the whole name ("." takes line breaks too);
	    false for a name that is not valid text. */
	bool matchesWhole (const String& name) const;

private:
	explicit NamePattern (IRegularExpression* expression)
	: expression (expression)
	{}
	AutoPtr<IRegularExpression> expression;
};
