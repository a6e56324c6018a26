#pragma once
// Hash table keyed by zero-terminated 8-bit text, shared by the constant
// pools and the translation table.
//
// The number of buckets is fixed at construction; the table never rehashes
// and entries never move or go before the table does, so pointers into
// entries stay valid for the table's whole life. Each bucket is a list in
// insertion order, so the first entry added for a key is the one found.

#include "core/portable/CoreMemory.h"
#include "core/portable/LinkedList.h"

#include <cstdint>
#include <cstring>
#include <new>

/** The key every entry begins with. */
struct CStringKey
{
	const char* text = nullptr;
	bool owned = false; ///< the entry frees text when it goes

	CStringKey () = default;
	CStringKey (const CStringKey&) = delete;
	CStringKey& operator= (const CStringKey&) = delete;
	~CStringKey ()
	{
		if (owned)
			Core::memFree (const_cast<char*> (text));
	}

	/** Makes the key an owned copy of text; false when memory is short. */
	bool copy (const char* source)
	{
		size_t length = std::strlen (source);
		char* block = static_cast<char*> (Core::memAlloc (uint32_t (length + 1)));
		if (block == nullptr)
			return false;
		std::memcpy (block, source, length + 1);
		text = block;
		owned = true;
		return true;
	}
};

/** The bucket of a text: a hash over its length and at most four of its
    bytes (taken as signed), spread by a shift by the length. */
inline int32_t hashCString (const char* text, int32_t bucketCount)
{
	int32_t n = int32_t (std::strlen (text));
	auto b = [text] (int32_t i) { return uint32_t (int32_t (static_cast<signed char> (text[i]))); };
	uint32_t h = 0;
	if (n >= 1 && n <= 3)
	{
		for (int32_t i = 0; i < n; i++)
			h = h * 257u + b (i);
	}
	else if (n >= 4)
	{
		h = b (0) * 257u + b (1);
		h = h * 257u + b (n - 2);
		h = h * 257u + b (n - 1);
	}
	uint32_t spread = (h + (h << (uint32_t (n) % 32u))) & 0x7FFFFFFFu;
	return int32_t (spread % uint32_t (bucketCount));
}

/** Entry must have a CStringKey member named key. The table owns its
    entries: they are made with create and destroyed with the table. */
template<class Entry>
class CStringHashTable
{
public:
	explicit CStringHashTable (int32_t bucketCount)
	: bucketCount (bucketCount > 0 ? bucketCount : 1)
	{
		void* block = Core::memAlloc (uint32_t (sizeof (Bucket) * size_t (this->bucketCount)));
		if (block == nullptr)
		{
			this->bucketCount = 0;
			return;
		}
		buckets = static_cast<Bucket*> (block);
		for (int32_t i = 0; i < this->bucketCount; i++)
			new (&buckets[i]) Bucket;
	}

	~CStringHashTable ()
	{
		for (int32_t i = 0; i < bucketCount; i++)
		{
			for (Entry* entry : buckets[i])
				destroy (entry);
			buckets[i].~Bucket ();
		}
		Core::memFree (buckets);
	}

	CStringHashTable (const CStringHashTable&) = delete;
	CStringHashTable& operator= (const CStringHashTable&) = delete;

	int32_t getBucketCount () const { return bucketCount; }
	int32_t count () const { return entryCount; }

	/** The first entry for text, or null. */
	Entry* lookup (const char* text) const
	{
		if (bucketCount == 0)
			return nullptr;
		for (Entry* entry : buckets[hashCString (text, bucketCount)])
			if (std::strcmp (entry->key.text, text) == 0)
				return entry;
		return nullptr;
	}

	/** A new entry on the allocator, not yet in the table; null when memory is short. */
	static Entry* create ()
	{
		void* block = Core::memAlloc (sizeof (Entry));
		return block ? new (block) Entry : nullptr;
	}

	static void destroy (Entry* entry)
	{
		entry->~Entry ();
		Core::memFree (entry);
	}

	/** Appends an entry made by create, whose key is set; false (and the
	    entry destroyed) when memory is short. */
	bool add (Entry* entry)
	{
		if (bucketCount == 0 || !buckets[hashCString (entry->key.text, bucketCount)].append (entry))
		{
			destroy (entry);
			return false;
		}
		entryCount++;
		return true;
	}

	/** The number of entries in the bucket of text (for tests of the spread). */
	int32_t bucketSize (const char* text) const
	{
		return bucketCount ? buckets[hashCString (text, bucketCount)].count () : 0;
	}

private:
	using Bucket = Core::LinkedList<Entry*>;
	Bucket* buckets = nullptr;
	int32_t bucketCount;
	int32_t entryCount = 0;
};
