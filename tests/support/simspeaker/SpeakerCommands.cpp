/*
 * Turns one line of text into calls on the selected SimulatedSpeaker and returns the text to
 * print. The first word picks the branch, and the arguments are then taken from the same word
 * stream, so a branch has to read them in the order its usage text gives. Numbers go through two
 * strict parsers, and a malformed one returns an error before the speaker is asked to send
 * anything. Between lines only the selected index and the quit flag are kept, beside the reference
 * to the caller's list of speakers.
 */
#include "SpeakerCommands.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace SimSpeaker {

namespace {

const char* const kHelp =
	"select N | open | withdraw | drop | pv PATH VALUE [FLAGS] | pl PATH VALUE ITEM|ITEM... | ps PATH TEXT |\n"
	"keep PATH TEXT | pr PATH VALUE MIN MAX MID DEF [CURVE [UNITS]] | sync | syncpart PART | menu PARAM | lost |\n"
	"fail | refuse | abort | cut | confirm on|off|withhold | firmware powercycle|drop | wifi | badjson | badzlib | "
	"bomb BYTES | unknown COUNT |\n"
	"fulllist PATH | overclaim | foreign ID | cutsync | level DB|off | log | clearlog | entry PATH |\n"
	"to B COMMAND (what COMMAND sends goes out with target id B) | quit\n.\n";

/** A whole number of the range from the next word. */
bool whole (std::istringstream& words, int64_t min, int64_t max, int64_t& value)
{
	// The word is parsed as a double first, so "1e3" is read as 1000, while "12x" is refused
	// because strtod stops before the end of the word.
	double number = 0;
	std::string word;
	if (!(words >> word))
		return false;
	char* end = nullptr;
	number = std::strtod (word.c_str (), &end);
	if (end == word.c_str () || *end != 0)
		return false;
	// The fallback min - 1 lies outside the range, so the test below can tell a refusal from a
	// result: with min 0 a refusal reads as -1. The caller's value is overwritten even then.
	value = wholeNumber (number, min, max, min - 1);
	return value >= min;
}

// Reads the next word as a floating-point number and accepts it only if strtod consumed all of it.
// "inf" and "nan" pass too, so a caller that needs a finite value has to check for that itself.
bool number (std::istringstream& words, double& value)
{
	std::string word;
	if (!(words >> word))
		return false;
	char* end = nullptr;
	value = std::strtod (word.c_str (), &end);
	return end != word.c_str () && *end == 0;
}

} // namespace

std::string SpeakerCommands::run (const std::string& line)
{
	std::istringstream words (line);
	std::string command;
	if (!(words >> command))
		return "";
	// "quit", "help" and "select" are handled ahead of the check for an empty list, because they
	// need no speaker.
	if (command == "quit")
	{
		quit = true;
		return "ok\n";
	}
	if (command == "help")
		return kHelp;
	if (command == "select")
	{
		int64_t index = -1;
		// The size is cast before 1 is subtracted, so an empty list gives the upper bound -1
		// instead of a huge unsigned number. The index goes to a local first, which leaves the old
		// selection in place when the word is refused.
		if (!whole (words, 0, int64_t (speakers.size ()) - 1, index))
			return "error no such speaker\n";
		current = size_t (index);
		return "ok\n";
	}
	if (speakers.empty ())
		return "error no speaker\n";
	SimulatedSpeaker& speaker = *speakers[current];
	std::string path;
	double value = 0;
	if (command == "to")
	{
		// A hostile speaker addresses what it sends to any endpoint id of the
		// client's node, as the wire lets it.
		int64_t target = 0;
		std::string rest;
		// The target starts at 1 because 0 means "the client's own id again" to setRawTarget. The
		// rest of the line is kept whole, spaces included, as it is a complete command.
		if (!whole (words, 1, UINT16_MAX, target) || !std::getline (words >> std::ws, rest) || rest.empty ())
			return "error to B COMMAND\n";
		if (!speaker.setRawTarget (uint32_t (target)))
			return "error no raw sender\n";
		// The inner command runs through this same method while the raw target is set. The
		// reference taken above keeps pointing at the same speaker even if the inner command is a
		// "select", so the target is cleared where it was set.
		std::string answer = run (rest);
		speaker.setRawTarget (0);
		return answer;
	}
	if (command == "open")
		return speaker.open (0) == 0 ? "ok\n" : "error cannot open\n";
	if (command == "withdraw")
		return speaker.withdraw () == 0 ? "ok\n" : "error not open\n";
	if (command == "drop")
		speaker.dropConnections ();
	else if (command == "pv")
	{
		int64_t flags = 0;
		if (!(words >> path) || !number (words, value))
			return "error pv PATH VALUE [FLAGS]\n";
		// FLAGS is optional: if VALUE ends the line, the stream is already at its end and the
		// flags stay 0.
		if (!words.eof () && !whole (words, 0, UINT16_MAX, flags))
			return "error pv PATH VALUE [FLAGS]\n";
		speaker.sendValue (path, float (value), uint16_t (flags));
	}
	else if (command == "pl")
	{
		std::string items;
		if (!(words >> path) || !number (words, value))
			return "error pl PATH VALUE ITEMS\n";
		std::getline (words >> std::ws, items);
		// The items arrive on one line, so "|" stands for the line feed between them: "Hall|Room
		// A" is sent as two items. Reading to the end of the line is what lets an item contain
		// spaces.
		for (char& c : items)
			if (c == '|')
				c = '\n';
		speaker.sendList (path, float (value), items);
	}
	else if (command == "ps")
	{
		std::string text;
		if (!(words >> path))
			return "error ps PATH TEXT\n";
		std::getline (words >> std::ws, text);
		speaker.sendText (path, text);
	}
	else if (command == "keep")
	{
		// The text changes on the speaker alone, as while no client hears it.
		std::string text;
		if (!(words >> path))
			return "error keep PATH TEXT\n";
		std::getline (words >> std::ws, text);
		int32_t index = speaker.getImage ().find (path);
		if (index < 0)
			return "error no such parameter\n";
		speaker.getImage ().parameter (index).text = text;
	}
	else if (command == "firmware")
	{
		std::string answer;
		words >> answer;
		if (answer != "powercycle" && answer != "drop")
			return "error firmware powercycle|drop\n";
		speaker.setFirmwarePowerCycle (answer == "powercycle");
	}
	else if (command == "wifi")
	{
		std::string out;
		for (const SimulatedSpeaker::WifiJoin& join : speaker.getWifiJoins ())
			out += "join '" + join.ssid + "' length " + std::to_string (join.passwordLength) + " sha256 " +
			       join.passwordSha256 + "\n";
		return out + ".\n";
	}
	else if (command == "pr")
	{
		double min = 0, max = 0, mid = 0, def = 0;
		std::string curve, units;
		if (!(words >> path) || !number (words, value) || !number (words, min) || !number (words, max) ||
		    !number (words, mid) || !number (words, def))
			return "error pr PATH VALUE MIN MAX MID DEF [CURVE [UNITS]]\n";
		// Both words may be missing; the strings then stay empty and are passed on like that.
		// Units are a single word.
		words >> curve >> units;
		speaker.sendRange (path, float (value), float (min), float (max), float (mid), float (def), curve, units);
	}
	else if (command == "sync")
		speaker.sendSynchronize ();
	else if (command == "syncpart")
	{
		words >> path;
		speaker.sendSynchronizePart (path);
	}
	else if (command == "menu")
	{
		words >> path;
		speaker.sendUpdateMenu (path);
	}
	else if (command == "lost")
		speaker.sendSubscriptionLost ();
	else if (command == "fail")
		speaker.setNextTransfer (SpeakerFiles::Mode::kFail);
	else if (command == "refuse")
		speaker.setNextTransfer (SpeakerFiles::Mode::kRefuse);
	else if (command == "abort")
		speaker.setNextTransfer (SpeakerFiles::Mode::kAbort);
	else if (command == "cut")
		speaker.setNextTransfer (SpeakerFiles::Mode::kCut);
	else if (command == "confirm")
	{
		std::string state;
		words >> state;
		if (state != "on" && state != "off" && state != "withhold")
			return "error confirm on|off|withhold\n";
		// "on" gives (true, true), "withhold" gives (true, false) and "off" gives (false, false):
		// withholding still accepts stores as confirming ones and only leaves out the
		// confirmation.
		speaker.setConfirmingStores (state != "off", state == "on");
	}
	else if (command == "badjson")
		speaker.sendBrokenJson ();
	else if (command == "badzlib")
		speaker.sendBrokenZlib ();
	else if (command == "bomb")
	{
		int64_t size = 0;
		// The upper limit keeps the cast to uint32_t below free of overflow.
		if (!whole (words, 0, 1000000000, size))
			return "error bomb BYTES\n";
		speaker.sendZlibBomb (uint32_t (size));
	}
	else if (command == "unknown")
	{
		int64_t count = 0;
		if (!whole (words, 0, 1000000, count))
			return "error unknown COUNT\n";
		speaker.sendUnknownValues (int32_t (count));
	}
	else if (command == "fulllist")
	{
		words >> path;
		speaker.sendFullList (path);
	}
	else if (command == "level")
	{
		std::string word;
		words >> word;
		if (word == "off")
			speaker.clearMeterLevel ();
		else
		{
			std::istringstream levelWord (word);
			// A bare "level" leaves the word empty, which fails here as well. The finite check is
			// needed because number () lets "inf" and "nan" through.
			if (!number (levelWord, value) || !std::isfinite (value))
				return "error level DB|off\n";
			speaker.setMeterLevel (value);
		}
	}
	else if (command == "overclaim")
		speaker.sendOverclaimingMeter ();
	else if (command == "foreign")
	{
		int64_t source = 0;
		if (!whole (words, 0, UINT32_MAX, source))
			return "error foreign ID\n";
		speaker.sendForeignSource (uint32_t (source));
	}
	else if (command == "cutsync")
		speaker.sendCutSynchronize ();
	else if (command == "log")
	{
		std::string out;
		for (const std::string& entry : speaker.getLog ())
			out += entry + "\n";
		return out + ".\n";
	}
	else if (command == "clearlog")
		speaker.clearLog ();
	else if (command == "entry")
	{
		words >> path;
		const std::vector<uint8_t>* entry = speaker.getFiles ().findEntry (path);
		if (!entry)
			return "error no such entry\n";
		std::string out;
		char hex[3];
		// Two hex digits a byte and 64 bytes a line; the buffer holds the two digits and the
		// closing zero. The last byte also ends its line, so 65 bytes give a line of 128 digits
		// and one of 2, while exactly 64 bytes give one line without a blank one after it. An
		// empty entry prints only the ".".
		for (size_t i = 0; i < entry->size (); i++)
		{
			std::snprintf (hex, sizeof (hex), "%02x", (*entry)[i]);
			out += hex;
			if (i % 64 == 63 || i + 1 == entry->size ())
				out += "\n";
		}
		return out + ".\n";
	}
	else
		return "error unknown command " + command + "\n";
	// Reached by the branches that have no text of their own. It says that the command was
	// understood and handed to the speaker, not that a client received anything.
	return "ok\n";
}

} // namespace SimSpeaker
