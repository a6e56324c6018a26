#include "platform/system/ServiceTrace.h"

#include <mutex>

namespace ServiceTrace {

namespace {

std::mutex& traceLock ()
{
	static std::mutex* lock = new std::mutex;
	return *lock;
}

Recording* current = nullptr;

} // namespace

void record (const std::string& line)
{
	std::lock_guard<std::mutex> guard (traceLock ());
	if (current)
		current->lines.push_back (line);
}

Recording::Recording ()
{
	std::lock_guard<std::mutex> guard (traceLock ());
	previous = current;
	current = this;
}

Recording::~Recording ()
{
	std::lock_guard<std::mutex> guard (traceLock ());
	// Recordings end in reverse order of their start; one that ends out of
	// order is taken out of the chain wherever it is.
	if (current == this)
		current = previous;
	else
		for (Recording* later = current; later; later = later->previous)
			if (later->previous == this)
			{
				later->previous = previous;
				break;
			}
}

std::vector<std::string> Recording::getLines () const
{
	std::lock_guard<std::mutex> guard (traceLock ());
	return lines;
}

void Recording::clear ()
{
	std::lock_guard<std::mutex> guard (traceLock ());
	lines.clear ();
}

} // namespace ServiceTrace
