#pragma once
// The headless user: plays a script (ScenarioScript.h) against the running
// program from the GUI's idle list, one step a pass, so every step sees the
// signals and device events that the steps before it caused. Waits are
// checked on every pass against the system tick count; a wait that does not
// come true in its time, an object or parameter that cannot be found, a
// command nobody takes, a view nobody makes or a picture that cannot be
// written ends the program with a message on the standard error and exit
// code 3. The end of the script without "quit" ends the program with 0.
//
// It is active only when the program is started with "--scenario FILE";
// "--output DIR" names the folder the pictures go to (the working folder
// without it), made with its parents when it does not exist.
//
//     int code = ScenarioRunner::startFromArguments (argc, argv);
//     if (code > 0)
//         return code; // a bad option or script: nothing was started

#include "speaker/app/ScenarioScript.h"

#include "core/portable/IUnknown.h"

#include <cstdint>
#include <memory>
#include <string>

struct IGraphicsPort;
struct IView;

class ScenarioRunner
{
public:
	/** Exit code of a step that failed. */
	static constexpr int32_t kStepFailed = 3;
	/** Exit code of a bad option or script. */
	static constexpr int32_t kBadScript = 2;
	/** startFromArguments without "--scenario" among the arguments. */
	static constexpr int32_t kNoScenario = -1;

	/** With "--scenario FILE" (and "--output DIR"): the script read and the
	    runner added to the GUI's idle list (0), or a message and kBadScript.
	    Without it: kNoScenario, nothing done. */
	static int32_t startFromArguments (int argc, const char* const* argv);

	/** The runner of a parsed script whose pictures go into the folder. */
	ScenarioRunner (Scenario::Script script, std::string outputFolder);
	~ScenarioRunner ();
	ScenarioRunner (const ScenarioRunner&) = delete;
	ScenarioRunner& operator= (const ScenarioRunner&) = delete;

	/** Into the GUI's idle list (out of it when destroyed). */
	void start ();
	/** One pass: the current step, or its wait checked. */
	void onIdle ();
	bool isFinished () const;
	/** The exit code given to the GUI once finished. */
	int32_t getExitCode () const;
	/** The message of the step that failed, else empty. */
	const std::string& getError () const;

	/** The object an object URL leads to (no reference added), or null. */
	static IUnknown* findObject (const std::string& url);
	/** The view and its children, each child into a bitmap of its own placed
	    at its rectangle, as the screen shows them. */
	static void renderTree (IView* view, IGraphicsPort& port);
	/** The view made for the object and view name by a drop or render, or null. */
	IView* findView (const std::string& url, const std::string& viewName) const;

private:
	struct State;
	std::unique_ptr<State> state;
};
