/*
 * Lets a unit formatter, which works on floats and char buffers, serve as a formatter of variants
 * and strings. Each call fills a fresh context with the text, the value and the range last set by
 * setRange().
 */
#include "storage/UnitFormatterAdapter.h"

#include "core/values/CString.h"
#include "core/values/String.h"
#include "core/values/Variant.h"
#include "core/portable/Truncate.h"

UnitFormatterAdapter::UnitFormatterAdapter (const UnitFormatter& unit)
: unit (unit)
{
	name = unit.getName ();
}

UnitFormatterAdapter::UnitFormatterAdapter (std::unique_ptr<UnitFormatter> own)
: owned (std::move (own)),
  unit (*owned)
{
	name = unit.getName ();
}

tresult UnitFormatterAdapter::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Formatter, IFormatterRange> (this, iid, object);
}

bool UnitFormatterAdapter::print (String& text, const Variant& value) const
{
	// The text is made on the stack; only the result String takes memory.
	char buffer[4096];
	buffer[0] = 0;
	UnitFormatContext context;
	context.text = buffer;
	context.size = sizeof (buffer);
	// Units see floats only: an integer such as 16777217 has no exact float and loses its last
	// digit here.
	context.value = Core::narrowToFloat (numberOf (value));
	context.range = range;
	unit.toString (context);
	text = String (TextEncoding::kASCII, buffer);
	return true;
}

bool UnitFormatterAdapter::scan (Variant& value, const String& text) const
{
	MutableCString bytes (text, TextEncoding::kASCII);
	UnitFormatContext context;
	context.text = const_cast<char*> (bytes.str ());
	// The text is input only. A size below 1 makes UnitFormatter::copyOut() write nothing, which
	// the const_cast above relies on.
	context.size = -1;
	context.value = 0.f;
	context.range = range;
	if (!unit.fromString (context))
		return false;
	value = Variant (static_cast<double> (context.value));
	return true;
}

void UnitFormatterAdapter::setRange (const Variant& min, const Variant& max)
{
	range[0] = Core::narrowToFloat (numberOf (min));
	range[1] = Core::narrowToFloat (numberOf (max));
}
