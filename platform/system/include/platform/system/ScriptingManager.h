#pragma once
// The scripting manager of the system layer. The program runs no scripts of
// its own; the application tells the manager when it quits, so that running
// scripts could stop first. The stand-in notes each notice.

#include <cstdint>
#include <vector>

struct IScriptingManager
{
	/** The application is about to quit (the application passes 1). */
	virtual void applicationQuits (int32_t notice) = 0;

	// For tests -------------------------------------------------------------
	virtual const std::vector<int32_t>& getQuitNotices () const = 0;
	virtual void reset () = 0;

protected:
	~IScriptingManager () = default;
};

/** The one scripting manager of the process; never null, never released. */
IScriptingManager* GetScriptingManager ();
