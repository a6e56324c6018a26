#pragma once
// The attribute events as they cross between the program and the text
// framework: names are Strings (or C strings on the second setValue), values
// Variants. The name is the member key inside an object and empty for the
// root and for array elements.

#include "core/portable/IUnknown.h"

class String;
class Variant;

struct IAttributeHandler: IUnknown
{
	virtual bool startObject (const String& name) = 0;
	virtual bool endObject (const String& name) = 0;
	virtual bool startArray (const String& name) = 0;
	virtual bool endArray (const String& name) = 0;
	virtual bool setValue (const String& name, const Variant& value) = 0;
	virtual bool setValue (const char* name, const Variant& value) = 0;

	static constexpr UID kIID {0x742FEA4B, 0xA666, 0x47CF, 0xA6, 0x93, 0x1C, 0xAA, 0x59, 0x5A, 0x8D, 0xBC};

protected:
	~IAttributeHandler () = default;
};
