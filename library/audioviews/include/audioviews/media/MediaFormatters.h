#pragma once
// The "Media." formatters: audio, music and MIDI values as the user reads
// them (sample rates, times, tempi, gains and levels, ratios, pan positions,
// note names, MIDI status bytes and controllers, pitch offsets) and back.
// Each is registered by name with the formatter factory while the program
// loads; FormatterFactory::createFormatter ("Media.GainDB") makes one.

#include "core/portable/IUnknown.h"

#include <cstdint>

class String;
class Variant;

/** The level text of "Media.DB" as a plain function: "-oo dB" below -144,
    "+%.1f dB" above 0, else "%.1f dB". */
void formatDecibels (String& text, double decibels);

/** The second interface of the note, key and velocity formatters: makes the
    value the formatter works on from a raw MIDI number (a note or key number
    stays an integer; a velocity becomes the double the formatter prints). */
struct IMusicValueMaker: IUnknown
{
	virtual void makeValue (Variant& value, int32_t raw) const = 0;

	static constexpr UID kIID {0x6B1C9E52, 0x3A07, 0x4F8D, 0x9E, 0x21, 0x5D, 0xC4, 0x80, 0x17, 0xA3, 0x6E};

protected:
	~IMusicValueMaker () = default;
};

namespace MediaFormat {

/** The 36 registered names, in registration order. */
extern const char* const kNames[36];

/** The sharp note name of a note number ("C", "C#" ... "B"); negatives wrap. */
const char* noteName (int64_t note);

/** Reads a note text ("c3", "F#2", "Bb", "h1", "-", or a number 0..127) as a
    note number, c3 being 60; false when the text is no note. */
bool scanNote (int64_t& note, const String& text);

} // namespace MediaFormat
