#pragma once
// The reference-counted base of every formatter, and the rules by which
// formatters read numbers and integers out of a Variant.

#include "core/portable/RefCounted.h"
#include "storage/IFormatter.h"

#include <cstdint>

class Formatter: public RefCounted,
				 public IFormatter
{
public:
	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (RefCounted)

	bool isNormalized () const override { return false; }
	bool print (String& text, const Variant& value) const override { return false; }
	bool scan (Variant& value, const String& text) const override { return false; }
	const char* getName () const override { return name; }
	void setName (const char* text) { name = text; }

	/** An integer as double, a double as is, anything else 0. */
	static double numberOf (const Variant& value);
	/** An integer as is, a double truncated (saturating, NaN 0), anything else 0. */
	static int64_t integerOf (const Variant& value);

protected:
	const char* name = nullptr;
};
