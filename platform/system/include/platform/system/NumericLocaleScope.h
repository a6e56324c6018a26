#pragma once
// Texts of numbers never depend on the process's locale: printf and strtof
// follow the calling thread's LC_NUMERIC, so the formatters print and read
// inside this scope, which puts the C locale on the thread for its lifetime.

/** While it lives, numbers print and read on this thread as in the C locale
    ("." as the decimal point). Allocates nothing after the first use. */
class NumericLocaleScope
{
public:
	NumericLocaleScope ();
	~NumericLocaleScope ();
	NumericLocaleScope (const NumericLocaleScope&) = delete;
	NumericLocaleScope& operator= (const NumericLocaleScope&) = delete;

private:
	void* previous = nullptr; ///< the thread's locale before, or null when unchanged
};
