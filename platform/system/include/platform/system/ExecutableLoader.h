#pragma once
// The executable loader of the system layer: relaunches the program and
// starts other programs, through ProcessControl (and its hooks in tests).

#include <string>
#include <vector>

struct IExecutableLoader
{
	/** Starts the running program again with the arguments (without the
	    program's path); true when the new process was started. */
	virtual bool relaunch (const std::vector<std::string>& arguments) = 0;
	/** Starts the executable at the path (UTF-8) with the arguments, without
	    waiting; true when it was started. */
	virtual bool startExecutable (const std::string& path, const std::vector<std::string>& arguments) = 0;

protected:
	~IExecutableLoader () = default;
};

/** The one executable loader of the process; never null, never released. */
IExecutableLoader* GetExecutableLoader ();
