#pragma once
// The command table of the GUI layer: the application-wide handler that
// commands reach when no component takes them, and their interpretation.
//
// interpretCommand hands a copy of the command to the global handler, with
// checkOnly set for mode 0 (check) and clear for mode 1 (perform), and
// answers what the handler answers. Without a global handler it answers the
// scripted answer of the mode (false until a test sets it). Every call is
// recorded, so tests can read what reached the table.

#include "params/ICommandHandler.h"

#include <cstdint>
#include <string>
#include <vector>

struct ICommandTable
{
	enum Mode : int32_t
	{
		kCheck = 0,
		kPerform = 1
	};

	/** What one interpretCommand received. */
	struct Call
	{
		std::string category;
		std::string name;
		IObject* invoker = nullptr;
		bool checkOnly = false;
		int32_t mode = kCheck;
	};

	/** Holds the handler with one reference, in place of the one before. */
	virtual void registerGlobalHandler (ICommandHandler* handler) = 0;
	/** Drops the handler when it is the registered one. */
	virtual void unregisterGlobalHandler (ICommandHandler* handler) = 0;
	/** The handler (no reference added), or null. */
	virtual ICommandHandler* getGlobalHandler () const = 0;
	/** Checks (mode 0) or performs (any other mode) the command; true when it
	    is enabled or was handled. */
	virtual bool interpretCommand (const CommandMsg& command, int32_t mode) = 0;

	// For tests -------------------------------------------------------------
	virtual const std::vector<Call>& getCalls () const = 0;
	/** The answer of a mode when there is no global handler. */
	virtual void setAnswer (int32_t mode, bool answer) = 0;
	/** Forgets the calls, the answers and the handler. */
	virtual void reset () = 0;

protected:
	~ICommandTable () = default;
};

/** The one command table of the process; never null, never released. */
ICommandTable* GetCommandTable ();
