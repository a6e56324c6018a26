#pragma once
// The summary of one venue that the venue list shows without reading the
// venue document: its name, id, speaker count and room count. The summary
// file holds one of these; the keys are written in the order "numGroups",
// "numSpeakers", "name", "id".

#include "core/object/Object.h"
#include "core/values/String.h"

#include <cstdint>

class VenueCacheItem: public Object
{
public:
	DECLARE_CLASS (VenueCacheItem, Object)

	String name;
	String id;
	int32_t numSpeakers = 0;
	int32_t numGroups = 0; ///< the venue's rooms

	/** Each key that is present: a count from a number (truncated, out of
	    range saturated; other values give 0), a text only from a text
	    (other values give the empty text). Missing keys leave the field.
	    Answers whether it was a whole summary: all four keys there, the
	    texts texts and the counts numbers from 0 to the largest 32-bit
	    integer. */
	bool load (const Storage& storage) override;
	bool save (const Storage& storage) const override;
	/** The four fields. */
	Object* clone () const override;
};
