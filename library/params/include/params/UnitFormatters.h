#pragma once
// The unit formatters of device parameters: the short texts every speaker
// screen shows ('-3.0 dB', '1.50 kHz', '< C >') and the reading of typed text.
// 26 of them are registered by name in the UnitFormatterRegistry while the
// program loads; the device client finds them by a parameter's "units" name.
//
// Every conversion works on its UnitFormatContext only: texts are built in a
// fixed local buffer of 128 bytes, cut to the record's size and written as
// printf writes them in the C locale. Nothing is allocated.
// Float-to-integer steps truncate toward zero, saturate, and take NaN as 0.

#include "storage/UnitFormatter.h"

/** Two texts for zero and not zero; reads either text ignoring case, "1" or "0". */
class BooleanTextFormatter: public UnitFormatter
{
public:
	BooleanTextFormatter (const char* name, const char* trueText, const char* falseText)
	: UnitFormatter (name),
	  trueText (trueText),
	  falseText (falseText)
	{}
	/** NaN counts as 0. */
	void toString (UnitFormatContext& context) const override;
	bool fromString (UnitFormatContext& context) const override;

private:
	const char* trueText;
	const char* falseText;
};

/** 'Off' for 0 (or NaN), else 'Ch' and the channel number. Never reads. */
class ChannelNameFormatter: public UnitFormatter
{
public:
	explicit ChannelNameFormatter (const char* name = "ch_name")
	: UnitFormatter (name)
	{}
	void toString (UnitFormatContext& context) const override;
	bool fromString (UnitFormatContext&) const override { return false; }
};

/** Hz and kHz (whole numbers: kHz from 1500 Hz); a lower-case 'k' in a text
    reads as thousands. "freq" or "freq.0". */
class FrequencyFormatter: public UnitFormatter
{
public:
	explicit FrequencyFormatter (bool wholeNumbers);
	void toString (UnitFormatContext& context) const override;
	bool fromString (UnitFormatContext& context) const override;

private:
	bool wholeNumbers;
};

/** A filter's quality shown as twice the value. */
class EqQualityFormatter: public UnitFormatter
{
public:
	explicit EqQualityFormatter (const char* name = "eqq")
	: UnitFormatter (name)
	{}
	void toString (UnitFormatContext& context) const override;
	bool fromString (UnitFormatContext& context) const override;
};

/** A value in dB with 0 to 9 decimals (others are kept within), with or
    without ' dB'. Decimals 2, 1 and 0 are named "gain", "gain.1", "gain.0"
    (".value" without the unit); any other number gives no name. A failed
    read leaves 0. */
class GainFormatter: public UnitFormatter
{
public:
	GainFormatter (int32_t decimals, bool withUnit);
	void toString (UnitFormatContext& context) const override;
	bool fromString (UnitFormatContext& context) const override;

private:
	int32_t decimals; ///< within 0..9
	bool withUnit;
};

/** A linear gain shown in dB to one decimal ('+6.0 dB', '0 dB', '-oo dB');
    reads dB back into a gain. "gain.db" or "gain.db.value". */
class GainDbFormatter: public UnitFormatter
{
public:
	explicit GainDbFormatter (bool withUnit);
	void toString (UnitFormatContext& context) const override;
	bool fromString (UnitFormatContext& context) const override;

private:
	bool withUnit;
};

/** Seconds shown in ms below 1 s; a text without "ms" or 's' reads as ms. */
class TimeFormatter: public UnitFormatter
{
public:
	explicit TimeFormatter (const char* name = "time")
	: UnitFormatter (name)
	{}
	void toString (UnitFormatContext& context) const override;
	bool fromString (UnitFormatContext& context) const override;
};

/** Milliseconds, to tenths ("ms") or to hundredths and thousandths ("ms.fine").
    A failed read leaves 0. */
class MillisecondsFormatter: public UnitFormatter
{
public:
	MillisecondsFormatter (const char* name, bool fine)
	: UnitFormatter (name),
	  fine (fine)
	{}
	void toString (UnitFormatContext& context) const override;
	bool fromString (UnitFormatContext& context) const override;

	/** The registered "ms" or "ms.fine". */
	static const MillisecondsFormatter& getInstance (bool fine);

private:
	bool fine;
};

/** A ratio 'n:1'; 'inf:1' at the top of a range reaching 50 or more. A null
    range counts as 0..1. */
class RatioFormatter: public UnitFormatter
{
public:
	explicit RatioFormatter (const char* name = "ratio")
	: UnitFormatter (name)
	{}
	void toString (UnitFormatContext& context) const override;
	bool fromString (UnitFormatContext& context) const override;
};

/** Pan 0 (left) .. 0.5 (centre) .. 1 (right). Mode 0 ("pan") shows steps up to
    50; mode 1 ("pan.100") up to 100 and '< L >', '< R >' at the ends. Never
    reads. */
class PanFormatter: public UnitFormatter
{
public:
	explicit PanFormatter (int32_t mode);
	void toString (UnitFormatContext& context) const override;
	bool fromString (UnitFormatContext&) const override { return false; }

private:
	int32_t mode;
};

/** Tempo to at most four decimals, at least two: '120.00 BPM', '98.125'.
    "bpm" or "bpm.value". A failed read leaves 0. */
class BpmFormatter: public UnitFormatter
{
public:
	explicit BpmFormatter (bool withUnit);
	void toString (UnitFormatContext& context) const override;
	bool fromString (UnitFormatContext& context) const override;

private:
	bool withUnit;
};

/** A whole number padded with zeros to 0 to 9 digits (others are kept within). */
class CountFormatter: public UnitFormatter
{
public:
	CountFormatter (const char* name, int32_t digits);
	void toString (UnitFormatContext& context) const override;
	bool fromString (UnitFormatContext& context) const override;

private:
	int32_t digits; ///< within 0..9
};

/** Keeps the unit that registers the formatters linked into the program. */
void linkUnitFormatters ();
