#pragma once
// The names of MIDI status bytes and controllers that the "Media.MidiStatus"
// and "Media.MidiControllerName" formatters print and read.

#include <cstdint>

namespace MidiTables {

struct Entry
{
	int32_t number;
	const char* name;
};

/** Status bytes: channel messages by their upper nibble (0x80 ... 0xE0),
    system messages by their whole byte (0xF0 ... 0xFF). */
extern const Entry kStatusNames[19];
/** Controllers, searched in this order (the first match wins); 128 ... 130
    stand for pitch bend, after touch and program change. */
extern const Entry kControllerNames[60];

/** The name of a status byte (upper nibble, or the whole byte from 0xF0), or null. */
const char* statusName (int64_t status);
/** The name of a controller number, or null. */
const char* controllerName (int64_t controller);

/** The status byte or controller number of a name, letter case ignored
    (ASCII); false when no row has that name. */
bool findStatus (int32_t& status, const char* name);
bool findController (int32_t& controller, const char* name);

} // namespace MidiTables
