#pragma once
// A hash map keyed by a non-null pointer, kept in one array: open addressing
// with linear probing, erased slots closed by shifting their followers back
// (no tombstones). It grows and never shrinks, so once it has seen its
// largest size, inserting and erasing allocate nothing.
//
// A reference to a value is valid until the next insert or erase.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

template<class Key, class Value>
class PointerMap
{
public:
	/** The key's value, or null (always for a null key). */
	Value* find (const Key* key)
	{
		size_t index = indexOf (key);
		return index == kAbsent ? nullptr : &slots[index].value;
	}

	/** The key's value, made (value-initialized) when absent; the key must not be null. */
	Value& operator[] (const Key* key)
	{
		if ((used + 1) * 2 > slots.size ())
			grow ();
		for (size_t i = home (key);; i = (i + 1) & mask)
		{
			Slot& slot = slots[i];
			if (slot.key == key)
				return slot.value;
			if (slot.key == nullptr)
			{
				slot.key = key;
				used++;
				return slot.value;
			}
		}
	}

	/** Answers whether the key was there. */
	bool erase (const Key* key)
	{
		size_t index = indexOf (key);
		if (index == kAbsent)
			return false;
		eraseAt (index);
		return true;
	}

	/** Erases every value drop picks, without allocating. */
	template<class Drop>
	void eraseIf (Drop drop)
	{
		// An erase shifts followers back into the slot just looked at: it
		// is looked at again. Followers that wrap around from the front
		// were looked at already and are kept, so looking again is harmless.
		for (size_t i = 0; i < slots.size ();)
			if (slots[i].key != nullptr && drop (slots[i].value))
				eraseAt (i);
			else
				i++;
	}

	/** True when the next insert grows the array. */
	bool isFull () const { return (used + 1) * 2 > slots.size (); }
	/** Doubles the array (the first makes 16 slots). */
	void grow ()
	{
		size_t capacity = slots.empty () ? 16 : slots.size () * 2;
		std::vector<Slot> old (capacity);
		old.swap (slots);
		mask = capacity - 1;
		shift = 64;
		for (size_t c = capacity; c > 1; c >>= 1)
			shift--;
		used = 0;
		for (Slot& slot : old)
			if (slot.key != nullptr)
				(*this)[slot.key] = std::move (slot.value);
	}

	size_t size () const { return used; }
	size_t capacity () const { return slots.size (); }

private:
	struct Slot
	{
		const Key* key = nullptr;
		Value value {};
	};

	static constexpr size_t kAbsent = ~size_t (0);
	std::vector<Slot> slots;
	size_t mask = 0;
	size_t used = 0;
	int shift = 64;

	size_t home (const Key* key) const
	{
		// Fibonacci hashing: the high bits of the product mix every bit of
		// the address, whose low bits are alignment zeros.
		return size_t ((uint64_t (reinterpret_cast<uintptr_t> (key)) * 0x9E3779B97F4A7C15ull) >> shift);
	}

	void eraseAt (size_t hole)
	{
		// Each follower up to the next empty slot moves into the hole when
		// the hole lies between its home and where it is; it then leaves a
		// hole of its own.
		for (size_t i = (hole + 1) & mask; slots[i].key != nullptr; i = (i + 1) & mask)
		{
			size_t distanceFromHome = (i - home (slots[i].key)) & mask;
			size_t distanceFromHole = (i - hole) & mask;
			if (distanceFromHome >= distanceFromHole)
			{
				slots[hole] = std::move (slots[i]);
				hole = i;
			}
		}
		slots[hole].key = nullptr;
		slots[hole].value = Value ();
		used--;
	}

	size_t indexOf (const Key* key) const
	{
		if (key == nullptr || used == 0)
			return kAbsent;
		for (size_t i = home (key);; i = (i + 1) & mask)
		{
			const Slot& slot = slots[i];
			if (slot.key == key)
				return i;
			if (slot.key == nullptr)
				return kAbsent;
		}
	}
};
