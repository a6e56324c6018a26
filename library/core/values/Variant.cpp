/*
 * Holds an int, a float, a string or an object as payload, with the kind and the flag bits
 * together in type. String and object pointers are borrowed until share takes a reference and sets
 * kShared; clear gives a reference back when that flag is set. Copying, assignment and the setters
 * are built on these two. Conversions read numbers directly and hand strings to VariantStrings.
 */
#include "core/values/Variant.h"
#include "core/values/VariantStrings.h"
#include "core/portable/Truncate.h"

Variant::Variant (IUnknown* object, bool shared)
: type (kObject)
{
	payload.object = object;
	if (shared)
		share ();
}

Variant::Variant (IString* string, bool shared)
: type (kString)
{
	payload.string = string;
	if (shared)
		share ();
}

Variant& Variant::operator= (const Variant& other)
{
	if (this != &other)
	{
		// Hold the source's reference while this one is cleared, in case the
		// two share their string or object.
		Variant keep;
		keep.copyFrom (other);
		clear ();
		copyFrom (keep);
	}
	return *this;
}

// Overwrites without releasing, so the target must not hold a reference. share returns early when
// kShared is already set, so kCopyMask must leave that bit out for the copy to get a reference of
// its own.
void Variant::copyFrom (const Variant& other)
{
	type = static_cast<uint16_t> (other.type & kCopyMask);
	payload = other.payload;
	if (other.type & kShared)
		share ();
}

void Variant::clear ()
{
	if (type & kShared)
	{
		if (getType () == kObject && payload.object)
			payload.object->release ();
		else if (getType () == kString && payload.string)
			VariantStrings::release (payload.string);
	}
	// Drops the flags along with the kind; the zeroed lValue lets two cleared variants compare
	// equal.
	type = kVoid;
	payload.lValue = 0;
}

void Variant::share ()
{
	if (type & kShared)
		return;
	if (getType () == kObject && payload.object)
		payload.object->retain ();
	else if (getType () == kString && payload.string)
		VariantStrings::retain (payload.string);
	// Set even for a null pointer or a number, which is why clear tests the kind and the pointer
	// again.
	type |= kShared;
}

Variant& Variant::setObject (IUnknown* object, bool shared)
{
	clear ();
	type = kObject;
	payload.object = object;
	if (shared)
		share ();
	return *this;
}

Variant& Variant::setStringObject (IString* string, bool shared)
{
	clear ();
	type = kString;
	payload.string = string;
	if (shared)
		share ();
	return *this;
}

int64_t Variant::asInt (int64_t defaultValue) const
{
	switch (getType ())
	{
	case kInt:
		return payload.lValue;
	case kFloat:
		return Core::truncateToInt64 (payload.fValue);
	default:
		// The default value counts only here, when the text form can't be read as a number.
		return VariantStrings::parseInt (*this, defaultValue);
	}
}

double Variant::asFloat (double defaultValue) const
{
	switch (getType ())
	{
	case kInt:
		return static_cast<double> (payload.lValue);
	case kFloat:
		return payload.fValue;
	default:
		return VariantStrings::parseFloat (*this, defaultValue);
	}
}

bool Variant::asBool () const
{
	switch (getType ())
	{
	case kInt:
		return payload.lValue != 0;
	case kFloat:
		// Truncated first, so 0.5 reads as false.
		return Core::truncateToInt64 (payload.fValue) != 0;
	case kString:
		return VariantStrings::isTrueText (payload.string);
	default:
		return false;
	}
}

bool Variant::operator== (const Variant& other) const
{
	if ((type & kUserFlagsMask) != (other.type & kUserFlagsMask))
		return false;

	int a = getType ();
	int b = other.getType ();
	if (a == b)
	{
		switch (a)
		{
		case kFloat:
			return !(payload.fValue < other.payload.fValue) && !(payload.fValue > other.payload.fValue);
		case kString:
			return VariantStrings::compare (payload.string, other.payload.string) == 0;
		default:
			return payload.lValue == other.payload.lValue;
		}
	}
	// Int 16777217 equals float 16777216.0 here, as both become 16777216 in single precision.
	if ((a == kInt && b == kFloat) || (a == kFloat && b == kInt))
	{
		// Mixed numbers compare at single precision.
		float x = static_cast<float> (a == kInt ? static_cast<double> (payload.lValue) : payload.fValue);
		float y = static_cast<float> (b == kInt ? static_cast<double> (other.payload.lValue) : other.payload.fValue);
		return x == y;
	}
	return false;
}

bool Variant::operator> (const Variant& other) const
{
	int a = getType ();
	int b = other.getType ();
	if (a == b)
	{
		switch (a)
		{
		case kFloat:
			return payload.fValue > other.payload.fValue;
		case kString:
			return VariantStrings::compare (payload.string, other.payload.string) > 0;
		case kObject:
			return reinterpret_cast<uintptr_t> (payload.object) > reinterpret_cast<uintptr_t> (other.payload.object);
		default:
			return payload.lValue > other.payload.lValue;
		}
	}
	// Next to a float, a string or object counts as 0, so the text "5" is greater than -1.0 but
	// not than 1.0.
	auto asDouble = [] (const Variant& v) -> double {
		if (v.getType () == kFloat)
			return v.payload.fValue;
		if (v.getType () == kInt)
			return static_cast<double> (v.payload.lValue);
		return 0.;
	};
	if (a == kFloat || b == kFloat)
		return asDouble (*this) > asDouble (other);
	// The side that is no string is compared as empty text: "a" is greater than int 5, and int 5
	// is not greater than any string.
	if (a == kString || b == kString)
		return VariantStrings::compare (a == kString ? payload.string : nullptr,
		                                b == kString ? other.payload.string : nullptr) > 0;
	return payload.lValue > other.payload.lValue;
}
