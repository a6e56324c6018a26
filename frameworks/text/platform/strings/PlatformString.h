#pragma once
// The text store behind a string object on Linux: a reference-counted,
// growable run of UTF-16 code units, with the editing, case mapping,
// comparison and search that the string object needs. Case mapping,
// white space and diacritics follow the Unicode default rules (ICU).

#include "text/strings/IString.h"

#include <cstdint>

class PlatformString
{
public:
	/** A new empty store with count 1; null when memory is short. */
	static PlatformString* create ();
	/** A new store (count 1) with a copy of units; null when memory is short.
	    The units live in the store's own block until the text outgrows it. */
	static PlatformString* create (const uchar* units, int32_t count);
	/** A new empty store (count 1) with room for capacity units in its own
	    block; null when memory is short. */
	static PlatformString* createWithCapacity (int32_t capacity);
	/** The shared constant empty store (never destroyed). */
	static PlatformString* getConstantEmpty ();

	int32_t retain ();
	int32_t release ();
	/** True when another holder may see the store (the constant one always):
	    it must then not be written in place. */
	bool isShared () const { return isConstant || __atomic_load_n (&refCount, __ATOMIC_ACQUIRE) > 1; }

	int32_t length () const { return count; }
	/** Direct access to the units; not zero-terminated when empty. */
	const uchar* units () const { return data; }
	uchar at (int32_t index) const { return data[index]; }

	/** Editing; false (and no change) when memory is short. Indexes are cut to the text. */
	bool append (const uchar* units, int32_t n);
	bool insert (int32_t index, const uchar* units, int32_t n);
	void remove (int32_t index, int32_t n);
	void truncate (int32_t newLength);
	bool assign (const uchar* units, int32_t n);
	/** Appends n bytes, each widened to one unit (Latin-1, and ASCII as part of it). */
	bool appendWidened (const uint8_t* bytes, int32_t n);
	/** Room for n more units after the text, for the caller to fill and then
	    count with commitUnits; null when memory is short. */
	uchar* reserveUnits (int32_t n);
	/** Counts n units written at reserveUnits' answer. */
	void commitUnits (int32_t n) { count += n; }

	/** Removes leading and trailing white space and line ends. */
	void trimWhitespace ();
	/** Case mapping without a locale (the text may change its length). */
	bool toUppercase ();
	bool toLowercase ();
	/** The first letter of each word upper (title) case, the others lower case. */
	bool capitalize ();

	/** -1, 0 or 1 by code point order; flags kIgnoreCase, kIgnoreDiacritics. */
	static int32_t compare (const uchar* a, int32_t aLength, const uchar* b, int32_t bLength, int32_t flags);
	/** Index of the first (kSearchBackwards: last) occurrence of pattern, or -1;
	    kIgnoreCase matches by simple case folding. */
	int32_t find (const uchar* pattern, int32_t patternLength, int32_t flags) const;
	/** Replaces every occurrence of pattern (flags as find, found from the end
	    with kSearchBackwards); the number replaced, -1 when memory is short. */
	int32_t replace (const uchar* pattern, int32_t patternLength, const uchar* replacement, int32_t replacementLength,
	                 int32_t flags);

private:
	int32_t refCount = 1;
	uchar* data = nullptr;
	int32_t count = 0;
	int32_t capacity = 0;
	bool isConstant = false;
	bool unitsInBlock = false; ///< data lies in the store's own block, not freed apart

	PlatformString () = default;
	~PlatformString ();
	bool reserve (int32_t needed);
	bool replaceAll (const uchar* units, int32_t n);
	friend struct PlatformStringAccess;
};
