#pragma once
// The value-formatter interface: display text of a Variant and back.

#include "core/portable/IUnknown.h"

class String;
class Variant;

struct IFormatter: IUnknown
{
	/** True when the formatter takes and gives normalized values (0..1). */
	virtual bool isNormalized () const = 0;
	virtual bool print (String& text, const Variant& value) const = 0;
	/** The value stays untouched when the text does not read. */
	virtual bool scan (Variant& value, const String& text) const = 0;
	/** The name the formatter was created under, or null. */
	virtual const char* getName () const = 0;

	static constexpr UID kIID {0x08E5A60D, 0xB0AC, 0x4D1C, 0x8B, 0xF6, 0x6F, 0x9A, 0x27, 0xFE, 0x41, 0x6F};

protected:
	~IFormatter () = default;
};

/** Tells a formatter the plain range of the values it will see. */
struct IFormatterRange: IUnknown
{
	virtual void setRange (const Variant& min, const Variant& max) = 0;

	static constexpr UID kIID {0xB273E100, 0xD284, 0x4E07, 0x8D, 0xC7, 0x57, 0x47, 0xBD, 0x46, 0x4D, 0x1A};

protected:
	~IFormatterRange () = default;
};
