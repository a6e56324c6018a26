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
	~PairList ()
	{
		removeAll ();
		for (Pair* pair : spare)
			destroy (pair);
	}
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

	/** Empties the list but keeps the array and the pair records, with
	    their texts, for a list that is filled again at once (see appendSpare). */
	void clear ()
	{
		for (Pair* pair : pairs)
			if (!spare.add (pair))
				destroy (pair);
		pairs.removeAll ();
	}

	/** Appends a pair record kept by clear, with the texts it last held, or
	    a new one with empty texts; null when memory is short. */
	Pair* appendSpare ()
	{
		Pair* pair = spare.count () > 0 ? spare[spare.count () - 1] : nullptr;
		if (pair)
			spare.removeAt (spare.count () - 1);
		else if (void* block = memAlloc (sizeof (Pair)))
			pair = new (block) Pair;
		if (pair && !pairs.add (pair))
		{
			destroy (pair);
			pair = nullptr;
		}
		return pair;
	}

private:
	Vector<Pair*> pairs {kGrowthStep};
	Vector<Pair*> spare {kGrowthStep};

	static void destroy (Pair* pair)
	{
		pair->~Pair ();
		memFree (pair);
	}
};

} // namespace Text
} // namespace Core
