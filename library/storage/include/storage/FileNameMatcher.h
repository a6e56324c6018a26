#pragma once
// The plain name matcher: it looks for the pattern text in the name (or
// compares the whole name).

#include "core/portable/RefCounted.h"
#include "core/values/String.h"
#include "storage/IFileNameMatcher.h"
#include "storage/Url.h"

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
