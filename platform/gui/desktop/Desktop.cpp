#include "platform/gui/Desktop.h"

namespace {

class Desktop final: public IDesktop
{
public:
	bool handleQuitCommand (ICommandHandler*, const CommandMsg&) override
	{
		quitCommands++;
		return quitHandled;
	}

	bool canCloseApplication () override
	{
		closeQuestions++;
		return canClose;
	}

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
	}

private:
	bool quitHandled = false;
	bool canClose = true;
	int32_t quitCommands = 0;
	int32_t closeQuestions = 0;
};

} // namespace

IDesktop* GetDesktop ()
{
	static Desktop* desktop = new Desktop;
	return desktop;
}
