#pragma once
// Read access to the UTF-16 units of a String for the time of one call,
// straight from the framework's string object (no copy).

#include "core/values/String.h"
#include "strings/StringObject.h"

namespace Core {
namespace Text {

class StringUnits
{
public:
	explicit StringUnits (const String& text)
	{
		if (StringObject* object = StringObject::fromInterface (text.getObject ()))
			units = object->getUnits (count);
	}

	const uchar* data () const { return units; }
	int32_t size () const { return count; }
	const uchar* begin () const { return units; }
	const uchar* end () const { return units + count; }

private:
	const uchar* units = nullptr;
	int32_t count = 0;
};

} // namespace Text
} // namespace Core
