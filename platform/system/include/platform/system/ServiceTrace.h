#pragma once
// A trace of the process-level services of the system and GUI layers: module
// lookups, executable starts, the plug-in manager's exit, the thread pool's
// and the service manager's start and stop, the GUI's start and shut-down.
// Each service adds one line when it is called; the lines are kept only while
// a recording exists, so a test sees the order in which a run road calls them.

#include <string>
#include <vector>

namespace ServiceTrace {

/** Adds the line to the recording, if one exists. Any thread. */
void record (const std::string& line);

/** Collects every line recorded while it exists (the newest recording when
    several exist). */
class Recording
{
public:
	Recording ();
	~Recording ();
	Recording (const Recording&) = delete;
	Recording& operator= (const Recording&) = delete;

	/** The lines so far, in the order they were recorded. */
	std::vector<std::string> getLines () const;
	void clear ();

private:
	friend void record (const std::string& line);
	Recording* previous = nullptr;
	std::vector<std::string> lines;
};

} // namespace ServiceTrace
