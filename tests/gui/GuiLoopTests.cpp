/*
 * Runs single passes of the GUI loop and compares the order of events in one shared journal, to
 * which idle tasks write their names and a receiver the ids of posted messages.
 */
#include "platform/gui/Gui.h"

#include "core/object/Message.h"
#include "platform/system/SignalHandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> journal;

/** An idle task that notes its name and then runs an action once. */
class Task: public IIdleTask
{
public:
	explicit Task (const char* name)
	: name (name)
	{}
	tresult queryInterface (UIDRef, void**) override { return kNoInterface; }
	// The counts are fixed because the tasks live on the stack, where a release must not delete
	// them.
	int32_t retain () override { return 1; }
	int32_t release () override { return 1; }
	void onIdle () override
	{
		journal.push_back (name);
		// The action is taken out before it runs, so a second pass cannot repeat it.
		if (auto run = std::exchange (action, nullptr))
			run ();
	}

	std::string name;
	std::function<void ()> action;
};

/** Notes deliveries of posted messages in the same journal. */
class Receiver: public Object
{
public:
	void notify (ISubject*, IMessage& message) override { journal.push_back (message.getID ().str ()); }
};

} // namespace

TEST (GuiLoop, APassDeliversPostsFirstAndTasksMayChangeTheListMeanwhile)
{
	journal.clear ();
	Task a ("a"), b ("b"), c ("c"), d ("d");
	IGui* gui = GetGUI ();
	gui->addIdleTask (&a);
	gui->addIdleTask (&b);
	gui->addIdleTask (&c);
	gui->addIdleTask (&a); // listed once
	AutoPtr<Receiver> receiver (new Receiver);
	GetSignalHandler ()->postMessage (receiver->asObserver (), new Message ("posted"), 0);
	// Runs inside the pass: b, removed before its turn, is skipped, and d waits for the next pass.
	a.action = [&] {
		gui->removeIdleTask (&b);
		gui->addIdleTask (&d);
	};
	gui->runPass ();
	EXPECT_EQ (journal, (std::vector<std::string> {"posted", "a", "c"}));
	journal.clear ();
	gui->runPass ();
	EXPECT_EQ (journal, (std::vector<std::string> {"a", "c", "d"}));
	// The tasks end with this test but the GUI does not, so they must leave its list.
	for (Task* task : {&a, &b, &c, &d})
		gui->removeIdleTask (task);
	EXPECT_FALSE (gui->hasIdleTask (&a));
}
