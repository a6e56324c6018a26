#include "core/object/WideCharCopy.h"

#include "core/portable/CoreMemory.h"

WideCharCopy::WideCharCopy (const String& text)
{
	int32_t length = text.length ();
	units = static_cast<uint32_t*> (Core::memAlloc (uint32_t (sizeof (uint32_t) * (size_t (length) + 1))));
	if (units == nullptr)
		return;
	for (int32_t i = 0; i < length; i++)
		units[i] = text.charAt (i);
	units[length] = 0;
}

WideCharCopy::~WideCharCopy ()
{
	Core::memFree (units);
}
