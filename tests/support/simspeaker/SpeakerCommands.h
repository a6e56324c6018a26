#pragma once
// The control lines of the simulated speakers, as the program reads them on
// its standard input: one command a line, answered with "ok", "error ..." or
// lines of text ended by ".". "select N" picks the speaker the following
// commands go to (0 at first).

#include "SimulatedSpeaker.h"

#include <memory>
#include <string>
#include <vector>

namespace SimSpeaker {

class SpeakerCommands
{
public:
	explicit SpeakerCommands (std::vector<std::unique_ptr<SimulatedSpeaker>>& speakers)
	: speakers (speakers)
	{}

	/** Runs one line; the answer, each line ended by a line feed. Sets quit on "quit". */
	std::string run (const std::string& line);
	bool wantsQuit () const { return quit; }

private:
	std::vector<std::unique_ptr<SimulatedSpeaker>>& speakers;
	size_t current = 0;
	bool quit = false;
};

} // namespace SimSpeaker
