/*
 * Answers the application's quit commands and close questions, and puts off a quit while an alert
 * box is up. handleQuitCommand then stores the handler and command in the kept slot and lists an
 * idle task, which hands the command back to the handler once no alert is running.
 */
#include "platform/gui/Desktop.h"

#include "platform/gui/AlertService.h"
#include "platform/gui/Gui.h"

#include "core/portable/RefCounted.h"

namespace {

class Desktop final: public IDesktop
{
public:
	bool handleQuitCommand (ICommandHandler* handler, const CommandMsg& command) override
	{
		quitCommands++;
		if (quitHandled)
			return true;
		// The alert up stays readable, and the quit's own questions come
		// after it: the quit waits for the last alert box to close.
		if (handler && GetAlertService ()->countRunning () > 0)
		{
			// Only the first quit is kept: a second one during the same alert is counted and
			// answered as handled, but lists no second task.
			if (!kept.handler)
			{
				kept.handler = AutoPtr<ICommandHandler>::shared (handler);
				kept.command.category = command.category;
				kept.command.name = command.name;
				GetGUI ()->addIdleTask (&replay);
			}
			return true;
		}
		return false;
	}

	bool canCloseApplication () override
	{
		closeQuestions++;
		return canClose;
	}

	bool isQuitPending () const override { return bool (kept.handler); }

	void setQuitCommandHandled (bool handled) override { quitHandled = handled; }
	void setCanClose (bool state) override { canClose = state; }
	int32_t countQuitCommands () const override { return quitCommands; }
	int32_t countCloseQuestions () const override { return closeQuestions; }

	void reset () override
	{
		quitHandled = false;
		canClose = true;
		quitCommands = 0;
		closeQuestions = 0;
		GetGUI ()->removeIdleTask (&replay);
		kept = {};
	}

private:
	/** Hands the kept quit on once no alert box is up. */
	class Replay final: public OwnedIdleTask
	{
	public:
		explicit Replay (Desktop& owner)
		: owner (owner)
		{}

		void onIdle () override
		{
			if (GetAlertService ()->countRunning () > 0)
				return;
			// The task is unlisted and the slot emptied before the command runs, so that a quit
			// asked from inside interpretCommand can be kept afresh.
			GetGUI ()->removeIdleTask (this);
			Kept quit = owner.kept;
			owner.kept = {};
			if (quit.handler && !GetGUI ()->isQuitting ())
				quit.handler->interpretCommand (quit.command);
		}

	private:
		Desktop& owner;
	};

	struct Kept
	{
		AutoPtr<ICommandHandler> handler;
		CommandMsg command;
	};

	bool quitHandled = false;
	bool canClose = true;
	int32_t quitCommands = 0;
	int32_t closeQuestions = 0;
	Kept kept;
	Replay replay {*this};
};

} // namespace

IDesktop* GetDesktop ()
{
	// Made at the first call and never deleted, so the address of its replay task stays valid for
	// the idle list.
	static Desktop* desktop = new Desktop;
	return desktop;
}

namespace DesktopCommands {

bool isQuit (const CommandMsg& command)
{
	return command.category == "File" && command.name == "Quit";
}

} // namespace DesktopCommands
