#include "platform/gui/Gui.h"

#include "platform/guiapi/IApplication.h"
#include "core/portable/RefCounted.h"
#include "platform/gui/ScreenHooks.h"
#include "platform/system/SignalHandler.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace {

class Gui: public IGui
{
public:
	/** Shortest time between the starts of two passes that delivered nothing. */
	static constexpr std::chrono::milliseconds kIdlePassPeriod {10};

	Gui () { tasks.reserve (64); }

	bool start (const void* newModule, IApplicationProvider* newProvider) override
	{
		if (provider || newProvider == nullptr)
			return false;
		module = newModule;
		provider = AutoPtr<IApplicationProvider>::shared (newProvider);
		startPending = true;
		return true;
	}

	void shutdown () override
	{
		provider = nullptr;
		module = nullptr;
		startPending = false;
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

	void quit (int32_t code) override
	{
		exitCode = code;
		quitting = true;
	}

	bool isQuitting (int32_t) const override { return quitting; }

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

	int32_t runPass () override
	{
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
	AutoPtr<IApplicationProvider> provider;
	const void* module = nullptr;
	bool startPending = false;
	std::vector<IIdleTask*> tasks;
	std::vector<IIdleTask*> running;
	int32_t passDepth = 0;
	bool removedDuringPass = false;
	bool quitting = false;
	int32_t exitCode = 0;

	void startApplication ()
	{
		startPending = false;
		AutoPtr<IApplicationProvider> starting = provider;
		if (!starting->startupApplication ())
		{
			quit (1);
			return;
		}
		if (AutoPtr<IApplication> application = queryAs<IApplication> (starting->getApplication ()))
			application->onUIInitialized ();
	}
};

} // namespace

IGui* GetGUI ()
{
	static Gui* gui = new Gui;
	return gui;
}
