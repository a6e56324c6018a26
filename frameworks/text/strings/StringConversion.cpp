// Numbers and formats of the string object (its IStringConversion), and
// ParseVariantString.

#include "strings/FormatParser.h"
#include "text/strings/StringExports.h"
#include "strings/StringObject.h"
#include "strings/UnicodeUtilities.h"

#include "core/values/String.h"
#include "core/values/Variant.h"
#include "core/portable/Truncate.h"

#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <vector>

using namespace Core::Text;

namespace {

/** Numbers are written and read in the C locale, whatever the process's locale. */
class CLocaleScope
{
public:
	// uselocale switches the calling thread only, so other threads keep their locale. The C locale
	// object is made once and kept; if that fails, the scope changes nothing and previous stays
	// null.
	CLocaleScope ()
	{
		static locale_t cLocale = newlocale (LC_ALL_MASK, "C", locale_t (0));
		if (cLocale)
			previous = uselocale (cLocale);
	}
	~CLocaleScope ()
	{
		if (previous)
			uselocale (previous);
	}

private:
	locale_t previous = locale_t (0);
};

} // namespace

// Readers ---------------------------------------------------------------------

void StringObject::toNumberText (char buffer[256])
{
	// Terminated first, so that a conversion that writes nothing leaves an empty text, which the
	// readers report as no number.
	buffer[0] = 0;
	toCString (TextEncoding::kASCII, buffer, 256);
}

// Returns 0 on success, or 1 with value 0 when no digit is found. Leading spaces and one minus are
// accepted and whatever follows the digits is ignored: "  -42px" gives -42.
int32_t StringObject::getIntValue (int64_t& value)
{
	value = 0;
	char buffer[256];
	toNumberText (buffer);
	const char* c = buffer;
	while (*c == ' ')
		c++;
	bool negative = false;
	if (*c == '-')
	{
		negative = true;
		c++;
	}
	if (*c < '0' || *c > '9')
		return 1;
	uint64_t result = 0;
	// Summing in an unsigned type makes too many digits wrap modulo 2^64, where signed overflow
	// would be undefined.
	while (*c >= '0' && *c <= '9')
		result = result * 10u + uint64_t (*c++ - '0');
	// Negating before the cast also covers the lowest int64_t, whose magnitude has no positive
	// int64_t form.
	value = static_cast<int64_t> (negative ? 0u - result : result);
	return 0;
}

int32_t StringObject::getFloatValue (double& value)
{
	value = 0.;
	char buffer[256];
	toNumberText (buffer);
	// Accepts a decimal comma: "3,5" reads as 3.5. Just the first comma is replaced, so reading
	// stops at a second one.
	if (char* comma = std::strchr (buffer, ','))
		*comma = '.';
	CLocaleScope scope;
	double result = 0.;
	if (std::sscanf (buffer, "%lf", &result) != 1)
		return 1;
	value = result;
	return 0;
}

// Takes either letter case and an optional 0x, so "0xFF" gives 255. A value with the top bit set
// comes back negative: sixteen F digits give -1.
int32_t StringObject::getHexValue (int64_t& value)
{
	value = 0;
	char buffer[256];
	toNumberText (buffer);
	unsigned long long result = 0;
	if (std::sscanf (buffer, "%llx", &result) != 1)
		return 1;
	value = static_cast<int64_t> (result);
	return 0;
}

// Writers ---------------------------------------------------------------------

tresult StringObject::appendPrinted (const char* format, ...)
{
	char buffer[256];
	va_list arguments;
	va_start (arguments, format);
	int length;
	{
		CLocaleScope scope;
		// vsnprintf returns the full length even when the text was cut, which tells whether the
		// stack buffer was enough and how large the heap buffer must be.
		length = std::vsnprintf (buffer, sizeof (buffer), format, arguments);
	}
	va_end (arguments);
	if (length < 0)
		return kResultFailed;
	if (length < int (sizeof (buffer)))
		return appendCString (TextEncoding::kASCII, buffer, -1);

	// Long numbers (large doubles in fixed point, wide padding) get a heap buffer.
	std::vector<char> large (size_t (length) + 1);
	// The first pass used up the argument list, so it has to be started again.
	va_start (arguments, format);
	{
		CLocaleScope scope;
		std::vsnprintf (large.data (), large.size (), format, arguments);
	}
	va_end (arguments);
	return appendCString (TextEncoding::kASCII, large.data (), -1);
}

// digits is a minimum width filled with zeros, and a minus sign counts towards it: with 3, 7 gives
// "007" and -7 gives "-07". Zero or less means no padding.
tresult StringObject::appendIntValue (int64_t value, int32_t digits)
{
	if (digits >= 1)
		return appendPrinted ("%0*lld", int (digits), static_cast<long long> (value));
	return appendPrinted ("%lld", static_cast<long long> (value));
}

tresult StringObject::appendHexValue (int64_t value, int32_t digits)
{
	// Negative values print as their two's complement bits, so -1 gives sixteen F digits.
	unsigned long long bits = static_cast<unsigned long long> (value);
	if (digits >= 1)
		return appendPrinted ("%0*llX", int (digits), bits);
	return appendPrinted ("%llX", bits);
}

tresult StringObject::appendFloatValue (double value, int32_t decimals)
{
	// Without a number of decimals, up to 50 significant digits are printed and trailing zeros
	// dropped: 0.5 stays "0.5", while 0.1 shows the long tail of its stored binary value.
	if (decimals < 0)
		return appendPrinted ("%.50g", value);

	// Round half away from zero at the given decimals. Scaled values of 2^52
	// and more are whole numbers already, and so are printed as they are;
	// below that the rounding happens in a double, which holds every whole
	// number of that size exactly.
	double scale = std::pow (10., decimals);
	double inverse = std::pow (10., -decimals);
	double scaled = value * scale;
	double rounded = value;
	// The finite test also catches a product that overflows, such as 1e300 at 20 decimals; the
	// value is then printed unrounded.
	if (std::isfinite (scaled) && std::fabs (scaled) < 4503599627370496.0)
	{
		// 2.5 at 0 decimals becomes 3 and -2.5 becomes -3, where printf alone would round the tie
		// to the even 2.
		double whole = std::trunc (scaled < 0 ? scaled - 0.5 : scaled + 0.5);
		if (whole == 0.)
			whole = 0.; // no "-0.00" for small negative values
		rounded = whole * inverse;
	}
	return appendPrinted ("%.*f", int (decimals), rounded);
}

// Formats ---------------------------------------------------------------------

namespace {

/** Expands placeholders into a separate string object. */
class FormatWriter: public FormatHandler
{
public:
	// A null argument array counts as no arguments, so any placeholder then fails the format.
	FormatWriter (StringObject& result, const Variant* arguments, int32_t count)
	: result (result),
	  arguments (arguments),
	  count (arguments ? count : 0)
	{}

	bool literal (uchar unit) override
	{
		if (pending == kChunk && !flush ())
			return false;
		chunk[pending++] = unit;
		return true;
	}

	bool placeholder (const FormatSpec& spec) override
	{
		if (spec.index < 0 || spec.index >= count)
			return false;
		// Waiting literals must go out before the value, or the text would come out in the wrong
		// order.
		if (!flush ())
			return false;
		const Variant& argument = arguments[spec.index];
		int type = argument.getType ();
		switch (spec.type)
		{
		case FormatSpec::kInt:
			return result.appendIntValue (asInteger (argument), spec.digits) == kResultOk;
		case FormatSpec::kHex:
			return result.appendHexValue (asInteger (argument), spec.digits) == kResultOk;
		case FormatSpec::kFloat:
			return result.appendFloatValue (asDouble (argument), spec.digits) == kResultOk;
		case FormatSpec::kString:
			return appendString (argument);
		default:
			if (type == Variant::kInt)
				return result.appendIntValue (argument.getInt (), spec.digits) == kResultOk;
			if (type == Variant::kFloat)
				return result.appendFloatValue (argument.getFloat (), spec.digits) == kResultOk;
			if (type == Variant::kString)
				return appendString (argument);
			// An untyped placeholder whose argument is neither a number nor a string writes
			// nothing and is not an error.
			return true;
		}
	}

	// Must run once more after the parse, since literals behind the last placeholder are still
	// waiting in the chunk.
	bool flush ()
	{
		if (pending == 0)
			return true;
		int32_t n = pending;
		pending = 0;
		return result.appendChars (chunk, n) == kResultOk;
	}

private:
	static constexpr int32_t kChunk = 256;
	StringObject& result;
	const Variant* arguments;
	int32_t count;
	uchar chunk[kChunk];
	int32_t pending = 0;

	// Lets an int or hex placeholder take a float, cut to a whole number; an argument that is not
	// a number counts as 0.
	static int64_t asInteger (const Variant& argument)
	{
		if (argument.getType () == Variant::kInt)
			return argument.getInt ();
		if (argument.getType () == Variant::kFloat)
			return Core::truncateToInt64 (argument.getFloat ());
		return 0;
	}

	static double asDouble (const Variant& argument)
	{
		if (argument.getType () == Variant::kInt)
			return static_cast<double> (argument.getInt ());
		if (argument.getType () == Variant::kFloat)
			return argument.getFloat ();
		return 0.;
	}

	/** A string placeholder whose argument holds no string writes nothing. */
	bool appendString (const Variant& argument)
	{
		IString* string = argument.getStringObject ();
		return string == nullptr || result.append (string) == kResultOk;
	}
};

/** Reads values out of a text by the placeholders of a format. */
class FormatScanner: public FormatHandler
{
public:
	FormatScanner (const uchar* text, int32_t length, Variant* arguments, int32_t count)
	: text (text),
	  length (length),
	  arguments (arguments),
	  count (arguments ? count : 0)
	{}

	// Counts filled placeholders, not distinct arguments: two placeholders with the same number
	// count twice.
	int32_t getValuesSet () const { return valuesSet; }

	// The text must match the format unit for unit, spaces included. A mismatch stops the scan,
	// and the values read before it stay set.
	bool literal (uchar unit) override
	{
		if (position < length && text[position] != 0 && text[position] == unit)
		{
			position++;
			return true;
		}
		return false;
	}

	bool placeholder (const FormatSpec& spec) override
	{
		if (spec.index < 0 || spec.index >= count)
			return false;
		Variant& argument = arguments[spec.index];
		// Cleared before reading, so a placeholder that finds nothing leaves an empty argument and
		// not an old value.
		argument.clear ();

		if (spec.type == FormatSpec::kString)
		{
			IUnicodeUtilities* unicode = GetUnicodeUtilities ();
			// An absent number is -1, which as unsigned is so large that it sets no practical
			// limit. With 3, the text "abcdef" gives "abc".
			uint32_t limit = uint32_t (spec.digits);
			int32_t start = position;
			while (position < length && uint32_t (position - start) < limit && text[position] != 0 &&
			       !unicode->isWhitespace (text[position]))
				position++;
			StringObject* value = StringObject::create (text + start, position - start);
			if (value == nullptr)
				return false;
			argument.setStringObject (value, false);
			argument.share ();
			value->release ();
			valuesSet++;
			return true;
		}

		char number[256];
		int32_t taken = 0;
		auto take = [&] (uchar unit) {
			// Units past the 255th are stepped over but not stored, so the scan still goes on
			// behind the whole number.
			if (taken < int32_t (sizeof (number)) - 1)
				number[taken] = char (unit);
			taken++;
			position++;
		};
		if (position < length && (text[position] == '+' || text[position] == '-'))
			take (text[position]);
		while (position < length && allowed (spec.type, text[position]))
			take (text[position]);
		if (taken == 0)
			return false;
		number[taken < int32_t (sizeof (number)) ? taken : int32_t (sizeof (number)) - 1] = 0;

		CLocaleScope scope;
		if (spec.type == FormatSpec::kFloat)
		{
			double value = 0.;
			std::sscanf (number, "%lf", &value);
			argument.setFloat (value);
		}
		else if (spec.type == FormatSpec::kHex)
		{
			unsigned long long value = 0;
			std::sscanf (number, "%llx", &value);
			argument.setInt (static_cast<int64_t> (value));
		}
		else
		{
			// Serves kInt and untyped placeholders alike; the argument was just cleared, so it has
			// no type to go by.
			long long value = 0;
			std::sscanf (number, "%lld", &value);
			argument.setInt (value);
		}
		valuesSet++;
		return true;
	}

private:
	const uchar* text;
	int32_t length;
	Variant* arguments;
	int32_t count;
	int32_t position = 0;
	int32_t valuesSet = 0;

	static bool allowed (int32_t type, uchar unit)
	{
		bool digit = unit >= '0' && unit <= '9';
		switch (type)
		{
		case FormatSpec::kHex:
			return digit || (unit >= 'A' && unit <= 'F') || (unit >= 'a' && unit <= 'f');
		case FormatSpec::kFloat:
			// Signs are let through at any place for the sake of exponents, as in 1e-5; sscanf
			// then works out the number.
			return digit || unit == '+' || unit == '-' || unit == '.' || unit == 'E' || unit == 'e';
		default:
			return digit;
		}
	}
};

/** The zero-terminated units of a format string object. */
class FormatUnits
{
public:
	// Pairs getChars with releaseChars, so the pointer from units may be used only while this
	// object lives.
	explicit FormatUnits (IString* format)
	{
		if (format)
			format->getChars (chars);
		object = format;
	}
	~FormatUnits ()
	{
		if (object)
			object->releaseChars (chars);
	}
	const uchar* units () const { return chars.chars; }
	int32_t count () const { return object ? object->length () : 0; }

private:
	IString* object = nullptr;
	StringChars chars;
};

} // namespace

// Expands into a separate object and appends it once the whole format has worked, so a malformed
// format or missing argument leaves this string unchanged. It also means this string can serve as
// an argument, as it isn't altered while being read.
tresult StringObject::appendFormat (IString* format, const Variant* arguments, int32_t count)
{
	if (format == nullptr)
		return kInvalidArgument;
	StringObject* result = create ();
	if (result == nullptr)
		return kResultOutOfMemory;
	FormatUnits units (format);
	FormatWriter writer (*result, arguments, count);
	bool complete =
		units.units () == nullptr || (FormatParser::parse (units.units (), units.count (), writer) && writer.flush ());
	tresult status = 1;
	if (complete)
		status = append (result);
	result->release ();
	return status;
}

// Returns how many placeholders were filled, not whether the format matched to its end:
// "%(1),%(2)" on "12;5" sets the first argument to 12, stops at the semicolon and returns 1.
int32_t StringObject::scanFormat (IString* format, Variant* arguments, int32_t count)
{
	int32_t length = 0;
	const uchar* units = getUnits (length);
	if (format == nullptr || units == nullptr)
		return 0;
	FormatUnits formatUnits (format);
	if (formatUnits.units () == nullptr)
		return 0;
	FormatScanner scanner (units, length, arguments, count);
	FormatParser::parse (formatUnits.units (), formatUnits.count (), scanner);
	return scanner.getValuesSet ();
}

// ParseVariantString ----------------------------------------------------------

tresult ParseVariantString (Variant& variant, const String& text)
{
	variant.clear ();
	IString* string = text.getObject ();
	int32_t length = string->length ();
	// Sorts the text by its characters: digits and signs make an integer, a dot or an e makes a
	// float, and anything else a string. So "12" is an integer, "1.5e-3" a float and "1.2.3" a
	// string because of its second dot.
	bool isString = length == 0;
	bool isFloat = false;
	int32_t dots = 0;
	int32_t signs = 0;
	for (int32_t i = 0; i < length && !isString; i++)
	{
		uchar unit = string->charAt (i);
		if (unit == '.')
			dots++, isFloat = true;
		else if (unit == '+' || unit == '-')
			signs++;
		else if (unit == 'e' || unit == 'E')
			isFloat = true;
		else if (unit < '0' || unit > '9')
			isString = true;
		// Two signs are allowed because mantissa and exponent may each have one, as in "-1e-5".
		if (dots > 1 || signs > 2)
			isString = true;
	}

	if (!isString)
	{
		void* object = nullptr;
		if (string->queryInterface (IStringConversion::kIID, &object) == kResultOk && object)
		{
			IStringConversion* conversion = static_cast<IStringConversion*> (object);
			if (isFloat)
			{
				double value = 0.;
				if (conversion->getFloatValue (value) == 0)
					variant.setFloat (value);
				else
					isString = true;
			}
			else
			{
				int64_t value = 0;
				// The reader has the last word: a lone "-" passes the character check but has no
				// digits, so it ends up as a string.
				if (conversion->getIntValue (value) == 0)
					variant.setInt (value);
				else
					isString = true;
			}
			conversion->release ();
		}
		else
			isString = true;
	}
	// Text that is no number is kept as a string instead of being refused, so the function returns
	// kResultOk for it too.
	if (isString)
		variant.setStringObject (string, false);
	return kResultOk;
}
