#pragma once
// A compiled regular expression that tests whole names.

#include <memory>

class String;

class NamePattern
{
public:
	/** Null when the expression does not compile. */
	static std::unique_ptr<NamePattern> create (const String& expression, bool ignoreCase);
	~NamePattern ();
	NamePattern (const NamePattern&) = delete;
	NamePattern& operator= (const NamePattern&) = delete;

	/** The expression covers the whole name; false for a name that is not valid text. */
	bool matchesWhole (const String& name) const;

private:
	NamePattern () = default;
	void* code = nullptr;
};
