/*
 * Translates between MIDI numbers and their names in both directions. Two constant tables hold the
 * pairs, and two private templates search them from front to back, one by number and one by name
 * without regard to ASCII case. The public functions pick the table, and the status lookup first
 * reduces its argument to a number the table can hold. The searches keep no state, so calls may
 * come in any order.
 */
#include "audioviews/media/MidiTables.h"

#include "core/portable/AsciiCase.h"

namespace MidiTables {

// The channel messages 0x80 to 0xE0 stand here with a channel nibble of 0, while the system
// messages from 0xF0 up are listed by their full byte. The length in brackets has to match the
// list: a larger one would add entries without a name, which the name search would then compare.
const Entry kStatusNames[19] = {
	{0x80, "NoteOff"},       {0x90, "NoteOn"},        {0xA0, "PolyPressure"}, {0xB0, "Controller"},
	{0xC0, "ProgramChange"}, {0xD0, "AfterTouch"},    {0xE0, "PitchBend"},    {0xF0, "Sysex"},
	{0xF1, "QuarterFrame"},  {0xF2, "SongPointer"},   {0xF3, "SongSelect"},   {0xF6, "TuneRequest"},
	{0xF8, "Clock"},         {0xF9, "Tick"},          {0xFA, "ClockStart"},   {0xFB, "ClockContinue"},
	{0xFC, "ClockStop"},     {0xFE, "ActiveSensing"}, {0xFF, "Reset"}};

// The order carries no meaning, as 74 standing before 72 shows, because lookups scan the whole
// table. Numbers 128 to 130 lie above the 7-bit controller range and give pitch bend, aftertouch
// and program change a place among the controllers. Numbers left out, such as 3, have no name.
const Entry kControllerNames[60] = {{0, "Bank Select MSB"},
                                    {1, "Modulation"},
                                    {2, "Breath Controller"},
                                    {4, "Foot Controller"},
                                    {5, "Portamento Time"},
                                    {6, "Data Entry MSB"},
                                    {7, "Volume"},
                                    {8, "Balance"},
                                    {11, "Expression"},
                                    {12, "Effect Control 1"},
                                    {13, "Effect Control 2"},
                                    {16, "General Purpose 1"},
                                    {17, "General Purpose 2"},
                                    {18, "General Purpose 3"},
                                    {19, "General Purpose 4"},
                                    {32, "Bank Select LSB"},
                                    {38, "Data Entry LSB"},
                                    {64, "Sustain Pedal OnOff"},
                                    {65, "Portamento OnOff"},
                                    {66, "Sustenuto OnOff"},
                                    {67, "Soft Pedal OnOff"},
                                    {68, "Legato Footswitch OnOff"},
                                    {69, "Hold 2 OnOff"},
                                    {70, "Sound Variation"},
                                    {74, "Filter Cutoff"},
                                    {72, "Release Time"},
                                    {73, "Attack Time"},
                                    {71, "Filter Resonance"},
                                    {75, "Decay Time"},
                                    {76, "Vibrato Rate"},
                                    {77, "Vibrato Depth"},
                                    {78, "Vibrato Delay"},
                                    {79, "Sound Controller 10"},
                                    {80, "General Purpose 5"},
                                    {81, "General Purpose 6"},
                                    {82, "General Purpose 7"},
                                    {83, "General Purpose 8"},
                                    {84, "Portamento Control"},
                                    {91, "Effect Depth 1"},
                                    {92, "Effect Depth 2"},
                                    {93, "Effect Depth 3"},
                                    {94, "Effect Depth 4"},
                                    {95, "Effect Depth 5"},
                                    {96, "Data Increment"},
                                    {97, "Data Decrement"},
                                    {98, "NRPN Select LSB"},
                                    {99, "NRPN Select MSB"},
                                    {100, "RPN Select LSB"},
                                    {101, "RPN Select MSB"},
                                    {120, "All Sounds Off"},
                                    {121, "Reset All"},
                                    {122, "Local Control OnOff"},
                                    {123, "All Notes Off"},
                                    {124, "Omni Mode Off"},
                                    {125, "Omni Mode On"},
                                    {126, "Poly Mode OnOff"},
                                    {127, "Poly Mode On"},
                                    {128, "Pitch Bend"},
                                    {129, "After Touch"},
                                    {130, "Program Change"}};

namespace {

// N is deduced from the array argument, so one template serves both tables and the loop bound
// follows the table's length.
template<int N>
const char* nameOf (const Entry (&table)[N], int64_t number)
{
	for (const Entry& entry : table)
		if (entry.number == number)
			return entry.name;
	// A number without an entry gives null, so callers must test the result before using it as
	// text.
	return nullptr;
}

// Writes number only on a match. On false the caller's variable keeps its former value.
template<int N>
bool numberOf (const Entry (&table)[N], int32_t& number, const char* name)
{
	if (name == nullptr)
		return false;
	for (const Entry& entry : table)
		if (Core::equalsIgnoringAsciiCase (entry.name, name))
		{
			// The first match wins, so of two entries with equal names only the earlier could be
			// found.
			number = entry.number;
			return true;
		}
	return false;
}

} // namespace

const char* statusName (int64_t status)
{
	// Drops the channel: 0x93 becomes 0x90 and is found as NoteOn. Bits above the low byte are
	// ignored too.
	int64_t kind = status & 0xF0;
	// System messages use the low nibble for the kind, not for a channel, so the full byte is
	// restored: 0xF8 is first cut to 0xF0 and then looked up as 0xF8, Clock. An unlisted byte such
	// as 0xF4 gives null.
	if (kind >= 0xF0)
		kind = status & 0xFF;
	return nameOf (kStatusNames, kind);
}

const char* controllerName (int64_t controller)
{
	return nameOf (kControllerNames, controller);
}

// For a channel message the result has channel 0, for example 0x90 for "noteon"; a caller that
// needs another channel has to add it.
bool findStatus (int32_t& status, const char* name)
{
	return numberOf (kStatusNames, status, name);
}

bool findController (int32_t& controller, const char* name)
{
	return numberOf (kControllerNames, controller, name);
}

} // namespace MidiTables
