#pragma once
// Unit formatters: small value-to-text converters over one f32 value and an
// 8-bit text buffer, found by name in the UnitFormatterRegistry. Composite
// names ("float/Off", "int/~/Max") add labels for the ends of a range.

#include <cstdint>
#include <memory>

/** What every unit formatter operation works on. */
struct UnitFormatContext
{
	void* reserved = nullptr;
	/** Output buffer when printing, input text when parsing; may be null. */
	char* text = nullptr;
	/** Capacity of text in bytes when printing, -1 when parsing. */
	int32_t size = -1;
	float value = 0.f;
	/** The plain range (min, max) of the value, or null. */
	const float* range = nullptr;
};

class UnitFormatter
{
public:
	explicit UnitFormatter (const char* name)
	: name (name)
	{}
	virtual ~UnitFormatter () = default;
	UnitFormatter (const UnitFormatter&) = delete;
	UnitFormatter& operator= (const UnitFormatter&) = delete;

	/** Writes at most size - 1 characters and a 0 into text; nothing when text
	    is null or size is below 1. */
	virtual void toString (UnitFormatContext& context) const = 0;
	/** Parses text into value; false (value unused) when it does not read. */
	virtual bool fromString (UnitFormatContext& context) const = 0;

	const char* getName () const { return name; }

protected:
	const char* name;

	/** Copies the text into the context's buffer, cut to its size. */
	static void copyOut (UnitFormatContext& context, const char* text);
};

/** Integers, "%d" or "%d unit". */
class IntUnitFormatter: public UnitFormatter
{
public:
	IntUnitFormatter (const char* name, const char* unit = nullptr)
	: UnitFormatter (name),
	  unit (unit)
	{}
	void toString (UnitFormatContext& context) const override;
	bool fromString (UnitFormatContext& context) const override;

protected:
	const char* unit;
};

/** Two decimals, "%.2f" or "%.2f unit"; reads "," as the decimal point. */
class FloatUnitFormatter: public UnitFormatter
{
public:
	FloatUnitFormatter (const char* name, const char* unit = nullptr)
	: UnitFormatter (name),
	  unit (unit)
	{}
	void toString (UnitFormatContext& context) const override;
	bool fromString (UnitFormatContext& context) const override;

protected:
	const char* unit;
};

/** A fraction shown as percent with 0 to 9 decimals: 0.5 is "50 %". */
class PercentUnitFormatter: public UnitFormatter
{
public:
	PercentUnitFormatter (const char* name, int32_t decimals);
	void toString (UnitFormatContext& context) const override;
	bool fromString (UnitFormatContext& context) const override;

private:
	char format[8];
};

/** An index into a list of choices; reads a choice's text ignoring case, or its index. */
class StringListUnitFormatter: public UnitFormatter
{
public:
	StringListUnitFormatter (const char* name, const char* const* strings, int32_t count)
	: UnitFormatter (name),
	  strings (strings),
	  count (count)
	{}
	void toString (UnitFormatContext& context) const override;
	bool fromString (UnitFormatContext& context) const override;

private:
	const char* const* strings;
	int32_t count;
};

/** A base formatter with labels for the bottom and the top of the range. */
class RangeLabelFormatter: public UnitFormatter
{
public:
	static constexpr int32_t kLabelSize = 32;

	/** The full name is copied whole; labels are cut to 31 characters. */
	RangeLabelFormatter (const char* fullName, const UnitFormatter& base, const char* minLabel, const char* maxLabel);
	~RangeLabelFormatter () override;
	void toString (UnitFormatContext& context) const override;
	bool fromString (UnitFormatContext& context) const override { return base.fromString (context); }

	const char* getMinLabel () const { return minLabel; }
	const char* getMaxLabel () const { return maxLabel; }

private:
	char* fullName;
	const UnitFormatter& base;
	char minLabel[kLabelSize];
	char maxLabel[kLabelSize];
};

/** The parse of FloatUnitFormatter as a plain function: at most 127
    characters, "," read as ".", output 0 first; true when a number was read. */
struct FloatFormatter
{
	static bool scan (float& value, const char* text);
};

class UnitFormatterRegistry
{
public:
	/** Composites made and kept for good; those made past them are not kept. */
	static constexpr int32_t kMaxKeptComposites = 1024;

	/** Appends to the lookup list; the first of equal names wins. Not owned. */
	static void add (UnitFormatter* formatter);
	/** The formatter of the name, making and keeping a composite for a
	    "base/min/max" name once; null for an unknown name, and for a new
	    composite once kMaxKeptComposites are kept. */
	static UnitFormatter* createFormatter (const char* name);
	/** The same, but a new composite that is not kept is made anyway and
	    handed to the caller in unkept (the result points to it). */
	static UnitFormatter* createFormatter (const char* name, std::unique_ptr<UnitFormatter>* unkept);
	/** Moves the named formatters (a null-terminated list) to the front. */
	static void reorder (const char* const* names);

	static UnitFormatter& getIntFormatter ();
	static UnitFormatter& getFloatFormatter ();
	/** 0, 1 or 2 decimals; any other number gives the one for 0. */
	static UnitFormatter& getPercentFormatter (int32_t decimals);
};
