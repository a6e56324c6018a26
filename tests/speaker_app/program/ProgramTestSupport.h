#pragma once
// The program's run road in a process of its own: each run is a death-test
// child (the road ends the runtime for good), in folders of its own, with
// stand-in framework modules, no program really started and the open-file
// limit only pretended. The child prints the system's trace with its own
// steps as one line, "trace: line; line; ... .", and exits with the run's
// code, so the test checks both.

#include "speaker/app/ProgramRun.h"

#include "IdleAction.h"

#include "client/ClientConnection.h"
#include "platform/files/SystemFolders.h"
#include "platform/gui/Gui.h"
#include "platform/system/ModuleBundles.h"
#include "platform/system/OpenFileLimit.h"
#include "platform/system/ProcessControl.h"
#include "platform/system/ServiceTrace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace ProgramTest {

/** One step of the run, in the trace beside the system's own lines. */
inline void note (const std::string& word)
{
	ServiceTrace::record (word);
}

/** A framework stand-in: its module is its short name. */
inline int32_t standInMain (void* module, int32_t phase)
{
	note (std::string (static_cast<const char*> (module)) + ":" + std::to_string (phase));
	return 0;
}

/** The frameworks present in the runs: all but security. */
inline ModuleReference findStandIn (const std::string& identifier)
{
	static const char* const present[][2] = {{"com.kestrova.vyrtext", "text"},
	                                         {"com.kestrova.vyrsystem", "system"},
	                                         {"com.kestrova.vyrnet", "net"},
	                                         {"com.kestrova.vyrgui", "gui"}};
	for (const auto& framework : present)
		if (identifier == framework[0])
			return framework[1];
	return nullptr;
}

inline void* findStandInEntry (ModuleReference, const std::string& name)
{
	return name == kModuleMainName ? reinterpret_cast<void*> (&standInMain) : nullptr;
}

struct RunSetup
{
	/** Stand-in modules for text, system, net and gui; none without. */
	bool modules = true;
	/** Whether the stand-ins export their module entry. */
	bool entries = true;
	/** Runs in the child before the program starts. */
	std::function<void ()> prepare = nullptr;
	/** Runs on the loop's first pass; then the loop quits with the code
	    (unless the action throws). */
	std::function<void ()> firstPass = nullptr;
	int32_t quitCode = 0;
	/** False: the first pass only runs the action; the loop ends as the
	    GUI decides. */
	bool quitOnFirstPass = true;
	/** Runs in the child after the program's road returned. */
	std::function<void ()> after = nullptr;
	/** The command line after the program's name. */
	std::vector<std::string> arguments = {};
};

/** The child's whole life: the program's road as main takes it, the trace
    printed, the run's code as the exit code (70 when the run threw). */
[[noreturn]] inline void runProgramChild (const RunSetup& setup)
{
	char name[] = "/tmp/zelt-program-XXXXXX";
	if (!mkdtemp (name))
		std::_Exit (71);
	std::string folder = name;
	PlatformFiles::SystemFolders::setRoot (folder);
	ClientConnection::setIdentifierFolder (folder + "/settings");

	static ServiceTrace::Recording recording;
	ModuleBundles::BundleHook bundles = findStandIn;
	if (!setup.modules)
		bundles = [] (const std::string&) -> ModuleReference { return nullptr; };
	ModuleBundles::FunctionHook functions = findStandInEntry;
	if (!setup.entries)
		functions = [] (ModuleReference, const std::string&) -> void* { return nullptr; };
	ModuleBundles::setHooks (bundles, functions);
	// No program starts: the spawns are traced by the loader and answered here.
	ProcessControl::setSpawnHook ([] (const std::vector<std::string>&) { return true; });
	OpenFileLimit::setHooks (
		[] (OpenFileLimit::Limits& limits) {
			return limits = {1024, 4096}, true;
		},
		[] (const OpenFileLimit::Limits&) { return true; });

	if (setup.prepare)
		setup.prepare ();
	AutoPtr<IdleAction> first (new IdleAction ([&setup] {
		if (setup.firstPass)
			setup.firstPass ();
		if (setup.quitOnFirstPass)
			GetGUI ()->quit (setup.quitCode);
		return true;
	}));
	GetGUI ()->addIdleTask (first);

	std::vector<std::string> words = {"zelt-control"};
	words.insert (words.end (), setup.arguments.begin (), setup.arguments.end ());
	std::vector<char*> argv;
	for (std::string& word : words)
		argv.push_back (word.data ());
	argv.push_back (nullptr);
	int code = 0;
	try
	{
		code = programMain (int (words.size ()), argv.data ());
	}
	catch (const std::exception& error)
	{
		note (std::string ("threw:") + error.what ());
		code = 70;
	}
	if (setup.after)
		setup.after ();
	std::string trace;
	for (const std::string& line : recording.getLines ())
		if (line.rfind ("Bundle ", 0) != 0) // the lookups: the entries called say enough
			trace += line + "; ";
	fprintf (stderr, "\ntrace: %s.\n", trace.c_str ());
	fflush (stderr);
	std::string remove = "rm -rf '" + folder + "'";
	(void)!system (remove.c_str ());
	std::exit (code);
}

/** The expression that matches the child's trace line of exactly these lines. */
inline std::string traceOf (const std::vector<std::string>& lines)
{
	std::string expression = "trace: ";
	for (const std::string& line : lines)
	{
		for (char c : line)
		{
			if (std::string ("\\^$.|?*+()[]{}").find (c) != std::string::npos)
				expression += '\\';
			expression += c;
		}
		expression += "; ";
	}
	return expression + "\\.\n";
}

} // namespace ProgramTest
