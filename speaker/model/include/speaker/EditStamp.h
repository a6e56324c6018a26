#pragma once
// The edits of the venues and the speakers in the order they were made: each
// edit takes the next number of one count for the whole program, so that
// whether anything changed since a moment (a venue made, read or saved) is a
// comparison of two numbers, which neither a timer that comes late nor a
// clock that has not moved on can get wrong.

#include <cstdint>

class EditStamp
{
public:
	/** A number above every one given before; never 0. */
	static uint64_t next ();
};
