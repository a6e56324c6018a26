#pragma once
// The ordered pair list behind both dictionaries: pair records on the
// process allocator, pointers in a vector that grows by five.

#include "core/portable/CoreMemory.h"
#include "core/portable/Vector.h"

#include <new>

namespace Core {
namespace Text {

template<class Text>
class PairList
{
public:
	struct Pair
	{
		Text key;
		Text value;
	};

	static constexpr int32_t kGrowthStep = 5;

	PairList () = default;
	~PairList () { removeAll (); }
	PairList (const PairList&) = delete;
	PairList& operator= (const PairList&) = delete;

	int32_t count () const { return pairs.count (); }
	int32_t getCapacity () const { return pairs.getCapacity (); }
	Pair* at (int32_t index) const { return pairs.at (index); }

	/** The index of the first pair whose key matches, or -1. */
	template<class Match>
	int32_t find (Match matches) const
	{
		for (int32_t i = 0; i < pairs.count (); i++)
			if (matches (pairs[i]->key))
				return i;
		return -1;
	}

	/** False (and no change) when the list or the record cannot be had. */
	bool append (const Text& key, const Text& value)
	{
		void* block = memAlloc (sizeof (Pair));
		if (block == nullptr)
			return false;
		Pair* pair = new (block) Pair {key, value};
		if (!pairs.add (pair))
		{
			destroy (pair);
			return false;
		}
		return true;
	}

	void removeAt (int32_t index)
	{
		Pair* pair = pairs.at (index);
		if (pair && pairs.removeAt (index))
			destroy (pair);
	}

	/** Releases every pair and frees the array. */
	void removeAll ()
	{
		for (Pair* pair : pairs)
			destroy (pair);
		pairs.resize (0);
	}

	/** Drops every pair but keeps the array, for a list that is filled again at once. */
	void clear ()
	{
		for (Pair* pair : pairs)
			destroy (pair);
		pairs.removeAll ();
	}

private:
	Vector<Pair*> pairs {kGrowthStep};

	static void destroy (Pair* pair)
	{
		pair->~Pair ();
		memFree (pair);
	}
};

} // namespace Text
} // namespace Core
