#include "platform/gui/Gui.h"

#include "platform/guiapi/IApplication.h"
#include "core/object/IObserver.h"
#include "core/object/Message.h"
#include "core/portable/RefCounted.h"
#include "platform/gui/ScreenHooks.h"
#include "platform/system/ServiceTrace.h"
#include "platform/system/SignalHandler.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace {

/** The first termination signal that came, 0 before. */
volatile sig_atomic_t terminationSignal = 0;

const int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};

/** Only async-signal-safe calls here. */
void say (const char* text)
{
	ssize_t ignored = ::write (STDERR_FILENO, text, std::strlen (text));
	(void)ignored;
}

void onTerminationSignal (int signal)
{
	if (terminationSignal != 0)
	{
		say ("Terminated again: exiting now\n");
		::_exit (128 + signal);
	}
	terminationSignal = signal;
	say ("Terminated: quitting\n");
}

class Gui: public IGui
{
public:
	/** Shortest time between the starts of two passes that delivered nothing. */
	static constexpr std::chrono::milliseconds kIdlePassPeriod {10};

	Gui () { tasks.reserve (64); }

	bool start (const void* newModule, ApplicationProvider* newProvider) override
	{
		if (provider || newProvider == nullptr || refusingStart)
		{
			ServiceTrace::record ("GUI::start refused");
			return false;
		}
		ServiceTrace::record ("GUI::start");
		module = newModule;
		provider = AutoPtr<ApplicationProvider>::shared (newProvider);
		startPending = true;
		return true;
	}

	void shutdown () override
	{
		ServiceTrace::record ("GUI::shutdown");
		provider = nullptr;
		module = nullptr;
		startPending = false;
		started = false;
		active = true;
		suspended = false;
	}

	const void* getModule () const override { return module; }

	int32_t runEventLoop () override
	{
		if (IGuiLoopDriver* driver = ScreenHooks::getLoopDriver ())
		{
			if (!quitting)
				driver->run ();
			quitting = false;
			return exitCode;
		}
		while (!quitting)
		{
			if (quitOnTerminationSignal ())
				break;
			auto passStart = std::chrono::steady_clock::now ();
			bool busy = runPass () > 0;
			if (quitting || busy)
				continue;
			if (tasks.empty ())
				std::this_thread::sleep_for (std::chrono::milliseconds (1)); // nothing can happen before a post
			else
				// Idle tasks that run on every pass (timers of period 0, such as
				// the device client's heartbeat) would otherwise keep a core
				// busy; passes are paced like a GUI's idle list instead.
				std::this_thread::sleep_until (passStart + kIdlePassPeriod);
		}
		quitting = false;
		return exitCode;
	}

	void handleTerminationSignals (bool state) override
	{
		struct sigaction action;
		std::memset (&action, 0, sizeof (action));
		sigemptyset (&action.sa_mask);
		action.sa_handler = state ? onTerminationSignal : SIG_DFL;
		action.sa_flags = SA_RESTART;
		for (int signal : kTerminationSignals)
			::sigaction (signal, &action, nullptr);
		if (!state)
		{
			terminationSignal = 0;
			terminationHandled = false;
		}
	}

	void quit (int32_t code) override
	{
		exitCode = code;
		quitting = true;
	}

	bool isQuitting (int32_t) const override { return quitting; }

	void setApplicationActive (bool state) override
	{
		if (state == active)
			return;
		active = state;
		// Asleep, the application has been told already; it hears of the
		// focus once it is awake.
		if (!suspended)
			tellApplication (active ? "appResumed" : "appInactive");
	}

	void setSystemSuspended (bool state) override
	{
		if (state == suspended)
			return;
		suspended = state;
		// Awake, it resumes whatever has the focus: what it left pending
		// (discovery) goes on.
		tellApplication (suspended ? "appSuspended" : "appResumed");
	}

	bool isApplicationActive () const override { return active; }
	bool isSystemSuspended () const override { return suspended; }

	void addIdleTask (IIdleTask* task) override
	{
		if (task && !hasIdleTask (task))
			tasks.push_back (task);
	}

	void removeIdleTask (IIdleTask* task) override
	{
		auto found = std::find (tasks.begin (), tasks.end (), task);
		if (found == tasks.end () || task == nullptr)
			return;
		if (passDepth > 0)
		{
			// Kept in place until the pass ends so the running index stays valid.
			*found = nullptr;
			removedDuringPass = true;
		}
		else
			tasks.erase (found);
	}

	void setRefuseStart (bool state) override { refusingStart = state; }

	int32_t runPass () override
	{
		if (quitOnTerminationSignal ())
			return 0;
		if (startPending && passDepth == 0)
			startApplication ();
		int32_t delivered = GetSignalHandler ()->processPending ();
		if (passDepth > 0 && !ScreenHooks::getNestedPassesRunTasks ())
			return delivered; // a pass started from an idle task does not run the tasks again
		passDepth++;
		// A pass inside a modal loop that a task opened runs the other tasks,
		// never one that is still running further up the stack.
		size_t count = tasks.size ();
		for (size_t i = 0; i < count; i++)
			if (IIdleTask* task = tasks[i];
			    task && std::find (running.begin (), running.end (), task) == running.end ())
			{
				running.push_back (task);
				task->onIdle ();
				running.pop_back ();
			}
		passDepth--;
		if (removedDuringPass && passDepth == 0)
		{
			tasks.erase (std::remove (tasks.begin (), tasks.end (), nullptr), tasks.end ());
			removedDuringPass = false;
		}
		return delivered;
	}

	int32_t countIdleTasks () const override
	{
		return int32_t (std::count_if (tasks.begin (), tasks.end (), [] (IIdleTask* task) { return task != nullptr; }));
	}

	bool hasIdleTask (IIdleTask* task) const override
	{
		return task && std::find (tasks.begin (), tasks.end (), task) != tasks.end ();
	}

private:
	AutoPtr<ApplicationProvider> provider;
	const void* module = nullptr;
	bool startPending = false;
	bool refusingStart = false;
	std::vector<IIdleTask*> tasks;
	std::vector<IIdleTask*> running;
	int32_t passDepth = 0;
	bool removedDuringPass = false;
	bool quitting = false;
	int32_t exitCode = 0;
	bool terminationHandled = false;
	/** The application's start-up succeeded: it hears of its state. */
	bool started = false;
	bool active = true;
	bool suspended = false;

	void tellApplication (const char* id)
	{
		AutoPtr<ApplicationProvider> current = provider;
		IApplication* application = started && current ? current->getApplication () : nullptr;
		AutoPtr<IObserver> observer = queryAs<IObserver> (application);
		if (!observer)
			return;
		ServiceTrace::record (std::string ("GUI::tell ") + id);
		Message message {CString (id)};
		observer->notify (nullptr, message);
	}

	/** Quits once for a termination signal that came; true when it did now. */
	bool quitOnTerminationSignal ()
	{
		int signal = terminationSignal;
		if (signal == 0 || terminationHandled)
			return false;
		terminationHandled = true;
		startPending = false; // an application not started yet is not started now
		quit (128 + signal);
		return true;
	}

	void startApplication ()
	{
		startPending = false;
		AutoPtr<ApplicationProvider> starting = provider;
		if (!starting->startup ())
		{
			quit (1);
			return;
		}
		started = true;
		if (IApplication* application = starting->getApplication ())
			application->onUIInitialized ();
	}
};

} // namespace

IGui* GetGUI ()
{
	static Gui* gui = new Gui;
	return gui;
}
