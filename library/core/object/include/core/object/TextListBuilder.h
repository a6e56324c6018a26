#pragma once
// Joins texts line by line into a target String, ending with "..." after
// the first twenty, so that a long list becomes a short message.

#include "core/values/String.h"

#include <cstdint>

class TextListBuilder
{
public:
	/** The target is not cleared and must outlive the builder. */
	explicit TextListBuilder (String& target);

	bool isFull () const { return count >= maxCount; }
	void add (const String& text);

private:
	int32_t maxCount = 20;
	String separator;
	String ellipsis;
	String& target;
	int32_t count = 0;
};
