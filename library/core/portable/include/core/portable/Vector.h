#pragma once
// Growable array whose capacity grows in whole steps of a growth delta.
//
// The block is allocated for whole capacities; every slot of it holds a
// constructed value (unused slots hold the default value), so element types
// with constructors work as well as plain ones. Memory comes from the
// process allocator.

#include "core/portable/CoreMemory.h"

#include <cstdint>
#include <new>
#include <utility>

namespace Core {

template<class T>
class Vector
{
public:
	explicit Vector (int32_t growthDelta = 10)
	: delta (growthDelta > 0 ? growthDelta : 1)
	{}

	Vector (const Vector& other)
	: delta (other.delta)
	{
		if (resize (other.capacity))
		{
			total = other.total <= capacity ? other.total : capacity;
			for (int32_t i = 0; i < total; i++)
				data[i] = other.data[i];
		}
	}

	Vector& operator= (const Vector& other)
	{
		if (this != &other)
		{
			removeAll ();
			if (resize (other.capacity))
			{
				total = other.total <= capacity ? other.total : capacity;
				for (int32_t i = 0; i < total; i++)
					data[i] = other.data[i];
			}
		}
		return *this;
	}

	virtual ~Vector () { freeBlock (); }

	int32_t count () const { return total; }
	int32_t getCapacity () const { return capacity; }
	int32_t getGrowthDelta () const { return delta; }
	bool isEmpty () const { return total == 0; }

	/** Changes the capacity to newCapacity rounded up to a multiple of the
	    growth delta; 0 or less frees the block. Elements beyond the new
	    capacity are dropped. False (and no change) when memory is short. */
	bool resize (int32_t newCapacity)
	{
		if (newCapacity == capacity)
			return true;
		if (newCapacity < 1)
		{
			freeBlock ();
			return true;
		}
		int32_t rest = newCapacity % delta;
		int64_t rounded = rest != 0 ? int64_t (newCapacity) + (delta - rest) : newCapacity;
		if (rounded > INT32_MAX / int32_t (sizeof (T)))
			return false;
		if (rounded == capacity)
			return true;

		T* block = static_cast<T*> (memAlloc (static_cast<uint32_t> (rounded * sizeof (T))));
		if (block == nullptr)
			return false;
		for (int64_t i = 0; i < rounded; i++)
			new (block + i) T ();

		int32_t kept = total < rounded ? total : int32_t (rounded);
		for (int32_t i = 0; i < kept; i++)
			block[i] = std::move (data[i]);
		freeBlock ();
		data = block;
		capacity = int32_t (rounded);
		total = kept;
		return true;
	}

	/** Appends; false when the vector could not grow. */
	bool add (const T& value)
	{
		if (total >= capacity)
		{
			// The value may be one of this vector's own elements, which
			// growing frees: copy it first.
			T kept (value);
			if (!resize (total + 1))
				return false;
			data[total++] = std::move (kept);
			return true;
		}
		data[total++] = value;
		return true;
	}

	/** Inserts at index 0..count; false for another index or when the vector could not grow. */
	bool insertAt (int32_t index, const T& value)
	{
		if (index < 0 || index > total)
			return false;
		// The value may be one of this vector's own elements, which growing
		// frees and the move below overwrites: copy it first.
		T kept (value);
		if (total >= capacity && !resize (total + 1))
			return false;
		for (int32_t i = total; i > index; i--)
			data[i] = std::move (data[i - 1]);
		data[index] = std::move (kept);
		total++;
		return true;
	}

	/** Removes the element at index; later elements move down. */
	bool removeAt (int32_t index)
	{
		if (index < 0 || index >= total)
			return false;
		for (int32_t i = index; i < total - 1; i++)
			data[i] = std::move (data[i + 1]);
		data[--total] = T ();
		return true;
	}

	/** Removes the first element equal to value. */
	bool remove (const T& value)
	{
		int32_t index = indexOf (value);
		return index >= 0 && removeAt (index);
	}

	/** Forgets all elements; the capacity stays. */
	void removeAll ()
	{
		for (int32_t i = 0; i < total; i++)
			data[i] = T ();
		total = 0;
	}

	int32_t indexOf (const T& value) const
	{
		for (int32_t i = 0; i < total; i++)
			if (data[i] == value)
				return i;
		return -1;
	}

	bool contains (const T& value) const { return indexOf (value) >= 0; }

	/** The element, or the default value outside 0..count-1. */
	T at (int32_t index) const
	{
		if (index < 0 || index >= total)
			return T ();
		return data[index];
	}

	/** Unchecked access, for loops that stay inside 0..count-1. */
	T& operator[] (int32_t index) { return data[index]; }
	const T& operator[] (int32_t index) const { return data[index]; }

	T* begin () { return data; }
	T* end () { return data + total; }
	const T* begin () const { return data; }
	const T* end () const { return data + total; }

protected:
	T* data = nullptr;
	int32_t total = 0;
	int32_t capacity = 0;
	int32_t delta;

	void freeBlock ()
	{
		if (capacity != 0)
		{
			for (int32_t i = 0; i < capacity; i++)
				data[i].~T ();
			memFree (data);
		}
		data = nullptr;
		total = 0;
		capacity = 0;
	}
};

/** Vector whose contents the holder changes. */
template<class T>
class MutableVector: public Vector<T>
{
public:
	using Vector<T>::Vector;
};

/** Vector that is only read after it was filled. */
template<class T>
class ConstVector: public Vector<T>
{
public:
	using Vector<T>::Vector;
};

} // namespace Core
