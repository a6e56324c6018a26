#pragma once
// The GUI service of our headless stand-in: an event loop without windows.
//
// Each pass of the loop first delivers what the signal handler has due
// (deferred signals and posts), then calls every idle task once, in the
// order they were added. Tasks may add or remove tasks during a pass: a task
// removed before its turn is skipped, one added runs from the next pass on.
// The list holds the tasks without a reference; a task removes itself
// before it goes. runEventLoop runs passes until quit; tests run single
// passes with runPass and move the signal handler's clock by hand.
//
// start hands the GUI the program's module and its application provider; the
// first pass after it runs the provider's start-up and then tells the
// application that the user interface is up. A start-up that fails ends the
// loop with exit code 1.
//
// The desktop tells the GUI when the application as a whole stops or starts
// being the one the user works with (its windows lose or take the focus)
// and when the system sleeps and wakes; the GUI tells a started application
// through its observer operation: "appInactive", "appSuspended", and
// "appResumed" when it is awake again, or active again while awake. Only
// changes are told.
//
// When told to, the GUI handles the termination signals (SIGTERM, SIGINT,
// SIGHUP) as a quit: the first one prints a message and ends the loop with
// 128 + the signal number, before the application is started if it has not
// been yet; a second one prints a message and ends the process at once with
// the same code, so a stuck shut-down never hangs.

#include "core/portable/IUnknown.h"
#include "platform/guiapi/ApplicationProvider.h"

#include <cstdint>

struct IIdleTask: IUnknown
{
	/** Called on every pass while the task is in the idle list. */
	virtual void onIdle () = 0;

	static constexpr UID kIID {0x45F400EE, 0xDEDA, 0x4B55, 0xB0, 0x4E, 0x4B, 0x42, 0x45, 0x46, 0x3F, 0x6D};

protected:
	~IIdleTask () = default;
};

/** An idle task that its owner keeps: it answers its own interfaces and
    counts no references. */
struct OwnedIdleTask: IIdleTask
{
	tresult queryInterface (UIDRef iid, void** object) override
	{
		if (iid != IIdleTask::kIID && iid != IUnknown::kIID)
		{
			*object = nullptr;
			return kNoInterface;
		}
		*object = static_cast<IIdleTask*> (this);
		return kResultOk;
	}
	int32_t retain () override { return 1; }
	int32_t release () override { return 1; }

protected:
	~OwnedIdleTask () = default;
};

struct IGui
{
	/** Keeps the module and the provider (with a reference) until shutdown;
	    false when started already or without a provider. */
	virtual bool start (const void* module, ApplicationProvider* provider) = 0;
	/** Drops the provider without asking it anything; the GUI can be
	    started again. */
	virtual void shutdown () = 0;
	/** The module given to start, or null. */
	virtual const void* getModule () const = 0;

	/** Passes until quit; answers the exit code given to quit. */
	virtual int32_t runEventLoop () = 0;
	/** Installs (true) or removes (false) the handling of the termination
	    signals; removing it also forgets a signal that came. */
	virtual void handleTerminationSignals (bool state) = 0;
	/** Ends the running loop after the current pass. */
	virtual void quit (int32_t exitCode) = 0;
	/** Whether quit was asked and the loop has not ended yet (the query
	    argument is 0 in every call and has no other meaning here). */
	virtual bool isQuitting (int32_t query = 0) const = 0;
	/** The application has the focus (true) or another program has it. */
	virtual void setApplicationActive (bool state) = 0;
	/** The system goes to sleep (true) or is awake again. */
	virtual void setSystemSuspended (bool state) = 0;
	virtual bool isApplicationActive () const = 0;
	virtual bool isSystemSuspended () const = 0;
	/** Appends the task unless it is already listed. */
	virtual void addIdleTask (IIdleTask* task) = 0;
	virtual void removeIdleTask (IIdleTask* task) = 0;

	// For tests and the loop ------------------------------------------------
	/** Makes start refuse (true) as a GUI that cannot start would, until
	    switched back. */
	virtual void setRefuseStart (bool state) = 0;
	/** One pass; answers the number of messages the signal handler delivered. */
	virtual int32_t runPass () = 0;
	virtual int32_t countIdleTasks () const = 0;
	virtual bool hasIdleTask (IIdleTask* task) const = 0;

protected:
	~IGui () = default;
};

/** The one GUI service of the process; never null, never released. */
IGui* GetGUI ();
