#pragma once
// How the venue document's values are read and written: texts (a number
// reads as its text form, anything else as empty), integers (a float
// truncated, anything else 0, clamped to 32 bits) and nested objects.

#include "core/values/String.h"
#include "core/values/Variant.h"
#include "storage/Attributes.h"

#include <cmath>
#include <cstdint>

namespace VenueDocument {

inline String readText (const Attributes& list, const char* key)
{
	Variant value;
	if (!list.getAttribute (value, key))
		return String ();
	if (value.isString ())
		return String (value.getStringObject ());
	if (value.isNumeric ())
	{
		String text;
		value.toString (text);
		return text;
	}
	return String ();
}

inline int32_t readInt (const Attributes& list, const char* key)
{
	Variant value;
	if (!list.getAttribute (value, key))
		return 0;
	if (value.isInt ())
	{
		int64_t n = value.asInt ();
		return n < INT32_MIN ? INT32_MIN : n > INT32_MAX ? INT32_MAX : int32_t (n);
	}
	if (value.isFloat ())
	{
		double d = value.asFloat ();
		if (std::isnan (d))
			return 0;
		d = std::trunc (d);
		return d < double (INT32_MIN) ? INT32_MIN : d > double (INT32_MAX) ? INT32_MAX : int32_t (d);
	}
	return 0;
}

/** The nested list under the key, or null (borrowed). */
inline Attributes* readObject (const Attributes& list, const char* key)
{
	Variant value;
	if (!list.getAttribute (value, key))
		return nullptr;
	return unknownCast<Attributes> (value.getObject ());
}

inline void writeText (Attributes& list, const char* key, const String& text)
{
	list.setAttribute (key, Variant (text.getObject (), true), IAttributeList::kShare);
}

inline void writeInt (Attributes& list, const char* key, int32_t value)
{
	list.setAttribute (key, Variant (value), IAttributeList::kShare);
}

inline void writeObject (Attributes& list, const char* key, Attributes& object)
{
	list.setAttribute (key, Variant (object.asUnknown ()), IAttributeList::kShare);
}

} // namespace VenueDocument
