#pragma once
// Name matchers: a plain one that looks for the pattern text in the name
// (or compares the whole name), and one for wildcard patterns, in which "*"
// stands for any run of characters and every other character stands for
// itself.

#include "core/portable/RefCounted.h"
#include "core/values/String.h"
#include "storage/IFileNameMatcher.h"
#include "storage/Url.h"

#include <memory>

class FileNameMatcher: public RefCounted,
					   public IFileNameMatcher
{
public:
	FileNameMatcher (IUrl& folder, const String& pattern, int32_t options);

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (RefCounted)

	IUrl& getFolder () override { return folder; }
	const String& getPattern () const override { return pattern; }
	/** Bit 1: the name equals the pattern, else contains it; bit 0: case counts. */
	bool matches (const String& name) const override;
	int32_t getMoreOptions () const override { return 0; }
	int32_t getOptions () const override { return options; }

protected:
	Url folder;
	String pattern;
	int32_t options;
};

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
