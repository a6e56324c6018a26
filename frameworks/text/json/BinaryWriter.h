#pragma once
// Writes the events of an AttributeHandler as UBJSON, straight to the stream
// without a buffer of its own. Integers and lengths take the smallest marker
// that holds them; reals are 32-bit unless double precision is set. A member
// with an empty name inside an object keeps its (empty) key, and a real that
// is not finite is written as null.

#include "text/binary/BinaryStreamAccessor.h"
#include "text/json/AttributeHandler.h"
#include "core/portable/Vector.h"

namespace Core {
namespace Text {
namespace Json {

class BinaryWriter: public AttributeHandler
{
public:
	BinaryWriter (IStream* stream, bool doublePrecision = false);

	DECLARE_ATTRIBUTE_HANDLER

	void setDoublePrecision (bool state) { doublePrecision = state; }

private:
	IO::BinaryStreamAccessor accessor;
	bool doublePrecision;
	Vector<uint8_t> containers {64}; ///< 1 for an object, 0 for an array, innermost last

	bool isInObject () const { return containers.count () > 0 && containers[containers.count () - 1] == 1; }
	bool putMarker (char marker) { return accessor.writeInt8 (int8_t (marker)); }
	/** The integer with the smallest marker. */
	bool putInteger (int64_t value);
	/** A length with the smallest length marker. */
	bool putLength (int64_t length);
	bool putName (const char* name);
	bool putText (const char* text);
};

} // namespace Json
} // namespace Text
} // namespace Core
