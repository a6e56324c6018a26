#pragma once
// Small tagged value: nothing, a 64-bit integer, a double, a string or an
// object. A variant flagged kShared holds one reference to its string or
// object; without the flag it only points at something kept alive elsewhere.

#include "core/portable/IUnknown.h"

#include <cstdint>

struct IString;
class String;
class MutableCString;

class Variant
{
public:
	enum Type : uint16_t
	{
		kVoid = 0,
		kInt = 1,
		kFloat = 2,
		kString = 3,
		kObject = 4
	};

	enum Flags : uint16_t
	{
		kTypeMask = 0x000F,
		kShared = 0x0010,
		kCopyMask = 0xFF0F,     ///< bits kept by a copy (4..7 are cleared)
		kUserFlagsMask = 0xFF00 ///< flag bits carried along by copies
	};

	Variant () = default;
	Variant (int64_t value)
	: type (kInt)
	{
		payload.lValue = value;
	}
	Variant (int32_t value)
	: type (kInt)
	{
		payload.lValue = value;
	}
	Variant (double value)
	: type (kFloat)
	{
		payload.fValue = value;
	}
	/** An object, held (retained) when shared is true, else borrowed. */
	Variant (IUnknown* object, bool shared = false);
	/** A string object, held when shared is true, else borrowed. */
	Variant (IString* string, bool shared);

	Variant (const Variant& other) { copyFrom (other); }
	Variant& operator= (const Variant& other);
	~Variant ()
	{
		// Only a held string or object has anything to give back.
		if (type & kShared)
			clear ();
	}

	uint16_t getTypeWord () const { return type; }
	int getType () const { return type & kTypeMask; }
	bool isShared () const { return (type & kShared) != 0; }
	uint16_t getUserFlags () const { return type & kUserFlagsMask; }
	void setUserFlags (uint16_t flags)
	{
		type = static_cast<uint16_t> ((type & ~kUserFlagsMask) | (flags & kUserFlagsMask));
	}

	bool isVoid () const { return getType () == kVoid; }
	bool isInt () const { return getType () == kInt; }
	bool isFloat () const { return getType () == kFloat; }
	bool isString () const { return getType () == kString; }
	bool isObject () const { return getType () == kObject; }
	bool isNumeric () const { return isInt () || isFloat (); }

	int64_t getInt () const { return payload.lValue; }
	double getFloat () const { return payload.fValue; }
	IUnknown* getObject () const { return isObject () ? payload.object : nullptr; }
	IString* getStringObject () const { return isString () ? payload.string : nullptr; }

	/** Releases a held string or object, then empties the variant. */
	void clear ();
	/** Makes the variant hold its own reference to its string or object. */
	void share ();

	Variant& setInt (int64_t value)
	{
		clear ();
		type = kInt;
		payload.lValue = value;
		return *this;
	}
	Variant& setFloat (double value)
	{
		clear ();
		type = kFloat;
		payload.fValue = value;
		return *this;
	}
	Variant& setObject (IUnknown* object, bool shared = false);
	Variant& setStringObject (IString* string, bool shared);

	/** The value as a 64-bit integer: kInt as is, kFloat truncated toward
	    zero, other kinds parsed from their text; the default when that fails. */
	int64_t asInt (int64_t defaultValue = 0) const;
	int32_t asInt32 (int32_t defaultValue = 0) const { return static_cast<int32_t> (asInt (defaultValue)); }
	double asFloat (double defaultValue = 0.) const;
	float asFloat32 (float defaultValue = 0.f) const { return static_cast<float> (asFloat (defaultValue)); }
	bool asBool () const;

	/** The text form into out (always true): decimal integer, "%.50g" double,
	    the string's text, "[OBJECT]", or empty for void. */
	bool toString (String& out) const;
	/** As toString, in 8-bit text; a string converts to ASCII. */
	bool toCString (MutableCString& out) const;
	/** Clears, then takes the integer, double or string that text reads as
	    (ParseVariantString); a string result is held. */
	Variant& fromString (const String& text);

	bool operator== (const Variant& other) const;
	bool operator!= (const Variant& other) const { return !(*this == other); }
	bool operator> (const Variant& other) const;
	bool operator<(const Variant& other) const { return other > *this; }

private:
	uint16_t type = kVoid;
	union Payload
	{
		int64_t lValue;
		double fValue;
		IUnknown* object;
		IString* string;
	} payload = {0};

	void copyFrom (const Variant& other);

	// The string kind's text services; defined with the string handles.
	friend struct VariantStrings;
};
