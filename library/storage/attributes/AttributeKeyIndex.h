#pragma once
// A hash index from key to position for long attribute lists, so that a
// document with thousands of members loads in linear time. Lists keep their
// order in the array; the index only finds positions in it, and every hit is
// checked against the key itself.

#include "storage/Attribute.h"

#include "core/portable/Vector.h"

#include <cstring>
#include <vector>

class AttributeKeyIndex
{
public:
	/** Lists up to this length are searched from the front. */
	static constexpr int32_t kLinearLimit = 16;

	static uint32_t hash (const char* key)
	{
		uint32_t h = 2166136261u;
		for (; *key; key++)
			h = (h ^ uint8_t (*key)) * 16777619u;
		return h;
	}

	/** The position of the key, or -1. */
	int32_t find (const Core::Vector<Attribute*>& items, const char* key) const
	{
		uint32_t mask = uint32_t (slots.size ()) - 1;
		for (uint32_t i = hash (key) & mask;; i = (i + 1) & mask)
		{
			int32_t slot = slots[i];
			if (slot == 0)
				return -1;
			if (std::strcmp (items.at (slot - 1)->getName ().str (), key) == 0)
				return slot - 1;
		}
	}

	/** Indexes the attribute just appended at the position. */
	void added (const Core::Vector<Attribute*>& items, int32_t position)
	{
		if (uint64_t (items.count ()) * 2 > slots.size ())
			rebuild (items);
		else
			insert (items.at (position)->getName ().str (), position);
	}

	void rebuild (const Core::Vector<Attribute*>& items)
	{
		size_t size = 64;
		while (size < size_t (items.count ()) * 4)
			size *= 2;
		slots.assign (size, 0);
		for (int32_t i = 0; i < items.count (); i++)
			insert (items.at (i)->getName ().str (), i);
	}

private:
	std::vector<int32_t> slots; ///< position + 1, 0 for an empty slot

	void insert (const char* key, int32_t position)
	{
		uint32_t mask = uint32_t (slots.size ()) - 1;
		uint32_t i = hash (key) & mask;
		while (slots[i] != 0)
			i = (i + 1) & mask;
		slots[i] = position + 1;
	}
};
