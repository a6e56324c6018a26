#pragma once
// A named, ordered group of parameters beside a parameter list's own ones,
// reached as "@name[index]". It holds one reference to each entry.

#include "core/portable/RefCounted.h"
#include "core/values/CString.h"
#include "params/IParameter.h"

#include <cstdint>
#include <string_view>
#include <vector>

class ParamCollection
{
public:
	explicit ParamCollection (const CString& name);
	/** The same name and entries, with a reference of its own to each. */
	ParamCollection (const ParamCollection& other) = default;
	ParamCollection& operator= (const ParamCollection&) = delete;

	const CString& getName () const { return name; }
	/** Byte for byte. */
	bool hasName (std::string_view text) const { return text == name.str (); }

	int32_t count () const { return int32_t (entries.size ()); }
	/** Null outside 0..count-1; no reference added. */
	IParameter* at (int32_t index) const
	{
		return index >= 0 && index < count () ? entries[size_t (index)].get () : nullptr;
	}
	int32_t indexOf (IParameter* param) const;

	/** Takes over the caller's reference. */
	void append (IParameter* param) { entries.emplace_back (param); }
	/** Removes the first entry that is that pointer and hands its reference to
	    the caller; null when there is none. */
	IParameter* take (IParameter* param);

	/** Walks the entries in order; the collection must outlive it and stay unchanged. */
	class Iterator
	{
	public:
		explicit Iterator (const ParamCollection& collection)
		: collection (collection)
		{}
		bool done () const { return position >= collection.count (); }
		/** The next entry (no reference added), or null at the end. */
		IParameter* next () { return done () ? nullptr : collection.at (position++); }

	private:
		const ParamCollection& collection;
		int32_t position = 0;
	};

private:
	MutableCString name;
	std::vector<AutoPtr<IParameter>> entries;
};
