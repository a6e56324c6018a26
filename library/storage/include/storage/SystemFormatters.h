#pragma once
// The formatters the library registers under "System." names, and the
// further formatter classes it offers for composing formatters.

#include "core/values/String.h"
#include "storage/Formatter.h"

#include <vector>

class ValueCurve;
struct DateTime;

/** Fractions as whole percent: 0.5 is "50%"; reads "50" and "50,0" as 0.5. */
class PercentFormatter: public Formatter
{
public:
	bool isNormalized () const override { return true; }
	bool print (String& text, const Variant& value) const override;
	bool scan (Variant& value, const String& text) const override;

	/** The same rules as plain functions, for formatters of other kinds. */
	static bool printPercent (String& text, const Variant& value);
	static bool scanPercent (Variant& value, const String& text);
};

/** Seconds as the current locale's duration text. */
class DurationFormatter: public Formatter
{
public:
	explicit DurationFormatter (uint32_t format = 3)
	: format (format)
	{}
	bool print (String& text, const Variant& value) const override;
	bool scan (Variant& value, const String& text) const override;
	void setPrintFlag (bool state) { printFlag = state; }

private:
	uint32_t format;
	bool printFlag = false;
};

/** Byte counts in the locale's text; reads "1.5 KB", "2MB", "3 GB". */
class ByteSizeFormatter: public Formatter
{
public:
	bool print (String& text, const Variant& value) const override;
	bool scan (Variant& value, const String& text) const override;
};

/** Transfer rates in the locale's text; never reads. */
class BytesPerSecondFormatter: public Formatter
{
public:
	bool print (String& text, const Variant& value) const override;
};

/** A date-time object in the locale's date and time texts; never reads. */
class DateTimeFormatter: public Formatter
{
public:
	bool print (String& text, const Variant& value) const override;
};

/** Registered names without text of their own: no print, no scan. */
class SilentFormatter: public Formatter
{};

/** Integers shown shifted by an offset: with 1, index 0 is "1". */
class OffsetFormatter: public Formatter
{
public:
	explicit OffsetFormatter (int32_t offset = 1)
	: offset (offset)
	{}
	bool print (String& text, const Variant& value) const override;
	bool scan (Variant& value, const String& text) const override;
	void setOffset (int32_t value) { offset = value; }

private:
	int32_t offset;
};

/** Normalized values through a curve to an inner formatter of plain values. */
class CurveFormatter: public Formatter
{
public:
	/** Retains the inner formatter; deletes the curve at the end when it owns it. */
	CurveFormatter (IFormatter* inner, ValueCurve* curve, bool ownsCurve);
	~CurveFormatter () override;
	bool isNormalized () const override { return true; }
	bool print (String& text, const Variant& value) const override;
	bool scan (Variant& value, const String& text) const override;

private:
	AutoPtr<IFormatter> inner;
	ValueCurve* curve;
	bool ownsCurve;
};

/** value * factor + offset, through an inner formatter or with two decimals. */
class ScaleFormatter: public Formatter
{
public:
	ScaleFormatter (double factor, double offset, IFormatter* inner = nullptr);
	bool print (String& text, const Variant& value) const override;
	bool scan (Variant& value, const String& text) const override;

private:
	double factor;
	double offset;
	AutoPtr<IFormatter> inner;
};

/** Normalized 0..1 shown as -1..1 through an inner formatter. */
class BipolarFormatter: public Formatter
{
public:
	explicit BipolarFormatter (IFormatter* inner);
	bool isNormalized () const override { return true; }
	bool print (String& text, const Variant& value) const override;
	bool scan (Variant& value, const String& text) const override;

private:
	AutoPtr<IFormatter> inner;
};

/** An index into a list of texts; reads a text ignoring case. */
class StringListFormatter: public Formatter
{
public:
	bool print (String& text, const Variant& value) const override;
	bool scan (Variant& value, const String& text) const override;
	void add (const String& text) { strings.push_back (text); }
	int32_t count () const { return int32_t (strings.size ()); }
	void removeAll () { strings.clear (); }

private:
	std::vector<String> strings;
};

/** The date text, the time text or both (flags bits 0 and 1; bit 2 goes to
    the locale's date text), in the current locale. */
void formatDateTimeText (String& text, const DateTime& value, int32_t flags);
