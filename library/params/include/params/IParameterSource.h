#pragma once
// What a parameter owner (a component, its parameter container) tells about
// its parameters: how many, each by position, by name and by tag.

#include "core/portable/IUnknown.h"

#include <cstdint>

class CString;
struct IParameter;

struct IParameterSource: IUnknown
{
	virtual int32_t countParameters () = 0;
	/** Null outside 0..count-1; no reference added. */
	virtual IParameter* getParameterAt (int32_t index) = 0;
	/** By name, or "@collection[index]"; null when none. No reference added. */
	virtual IParameter* findParameter (const CString& name) = 0;
	/** A named object of the source; no reference added. */
	virtual IUnknown* getObject (const CString& name, UIDRef iid) = 0;
	/** The first parameter with the tag; null when none. No reference added. */
	virtual IParameter* getParameterByTag (uint32_t tag) = 0;

	static constexpr UID kIID {0x46EE5C3A, 0x6A49, 0x4EBC, 0xA0, 0x74, 0x4F, 0xC4, 0xC5, 0x92, 0xEE, 0xD9};

protected:
	~IParameterSource () = default;
};
