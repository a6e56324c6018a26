#pragma once
// The dictionary operations both dictionaries share over their pair list;
// Derived gives the key comparison (sameKey) and its interface's own calls.

#include "dictionaries/PairList.h"
#include "core/portable/RefCounted.h"

namespace Core {
namespace Text {

template<class Derived, class Interface, class Text, class Stored>
class PairDictionary: public RefCounted,
					  public Interface
{
public:
	DELEGATE_REFCOUNT (RefCounted)

	bool isCaseSensitive () override { return caseSensitive; }
	void setCaseSensitive (bool state) override { caseSensitive = state; }
	int32_t countEntries () override { return pairs.count (); }
	void removeAll () override { pairs.removeAll (); }

	const Text& getKeyAt (int32_t index) override
	{
		auto* pair = pairs.at (index);
		return pair ? pair->key : Text::kEmpty;
	}

	const Text& getValueAt (int32_t index) override
	{
		auto* pair = pairs.at (index);
		return pair ? pair->value : Text::kEmpty;
	}

	const Text& lookupValue (const Text& key) override { return getValueAt (find (key)); }

	bool setEntry (const Text& key, const Text& value) override
	{
		if (auto* pair = pairs.at (find (key)))
		{
			pair->value = value;
			return true;
		}
		return pairs.append (key, value);
	}

	bool appendEntry (const Text& key, const Text& value) override { return pairs.append (key, value); }

	void removeEntry (const Text& key) override
	{
		int32_t index = find (key);
		if (index >= 0)
			pairs.removeAt (index);
	}

	void copyFrom (Interface* other) override
	{
		removeAll ();
		if (other == nullptr || other == this)
			return;
		const int32_t count = other->countEntries ();
		for (int32_t i = 0; i < count; i++)
			pairs.append (other->getKeyAt (i), other->getValueAt (i));
	}

	int32_t getCapacity () const { return pairs.getCapacity (); }

protected:
	bool caseSensitive = true;
	PairList<Stored> pairs;

	int32_t find (const Text& key) const
	{
		const bool exact = caseSensitive;
		return pairs.find ([&] (const Stored& stored) { return Derived::sameKey (stored, key, exact); });
	}
};

} // namespace Text
} // namespace Core
