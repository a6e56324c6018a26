/*
 * Follows a button press from CommandParam to whoever carries out the command. A controller that
 * is also an ICommandHandler gets the command itself; otherwise it goes to the command table,
 * which may pass it to a global handler. The same path serves checkEnabled, with checkOnly set,
 * and its answer becomes the enabled state of the button. The table is shared by the whole
 * program, so the fixture resets it around each test.
 */
#include "params/CommandParam.h"
#include "platform/guiapi/ICommandHandler.h"

#include "ParamTestSupport.h"

#include "platform/gui/CommandTable.h"

#include <gtest/gtest.h>

using namespace ParamTest;

namespace {

/** A controller that also takes commands, answering as told. */
class CommandController: public RecordingController,
						 public ICommandHandler
{
public:
	std::vector<CommandMsg> received;
	bool answer = true;

	// Offers ICommandHandler beside the interfaces of the base class, so that a query on the
	// controller can find the handler.
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RecordingController, ICommandHandler> (this, iid, object);
	}
	DELEGATE_REFCOUNT (RecordingController)

	bool checkCommandCategory (const CommandMsg&) override { return true; }
	// Stores the command before answering, so refused commands are recorded too. Checks arrive
	// here as well and differ only in checkOnly.
	bool interpretCommand (const CommandMsg& command) override
	{
		received.push_back (command);
		return answer;
	}
};

// The table keeps its recorded calls and set answers between tests. Resetting it on both sides
// protects each test from the one before and leaves nothing for later ones.
class CommandParamTest: public ::testing::Test
{
protected:
	ICommandTable* table = GetCommandTable ();

	void SetUp () override { table->reset (); }
	void TearDown () override
	{
		table->reset ();
		pump ();
	}
};

} // namespace

TEST_F (CommandParamTest, PressRunsTheCommandOnceAndFallsBack)
{
	AutoPtr<RecordingController> controller (new RecordingController);
	AutoPtr<CommandParam> button (new CommandParam ("open", "File", "Open"));
	watch (*button, *controller);

	button->setValue (Variant (int64_t (1)), true);
	EXPECT_EQ (button->getValue ().getInt (), 0);
	// One change is the step to 1 and the other the fall back to 0. The command runs only once for
	// both.
	EXPECT_EQ (controller->changes (), 2);
	EXPECT_EQ (controller->updates (), 0) << "paramChanged never runs";
	ASSERT_EQ (table->getCalls ().size (), 1u);
	// Refers into the table's own list, so it is read before anything else is recorded.
	const ICommandTable::Call& call = table->getCalls ()[0];
	EXPECT_EQ (call.category, "File");
	EXPECT_EQ (call.name, "Open");
	EXPECT_EQ (call.mode, ICommandTable::kPerform);
	EXPECT_FALSE (call.checkOnly);
	EXPECT_EQ (call.invoker, button->asObject ());

	// Without update the value stays and nothing runs.
	controller->clear ();
	button->setValue (Variant (int64_t (1)), false);
	EXPECT_EQ (button->getValue ().getInt (), 1);
	EXPECT_EQ (table->getCalls ().size (), 1u);
	EXPECT_EQ (controller->changes (), 1);
}

TEST_F (CommandParamTest, ControllerThatTakesCommandsGetsTheRecord)
{
	AutoPtr<CommandController> controller (new CommandController);
	AutoPtr<CommandParam> button (new CommandParam ("about", "Help", "About"));
	button->connect (controller, 1);

	button->setValue (Variant (int64_t (1)), true);
	ASSERT_EQ (controller->received.size (), 1u);
	EXPECT_STREQ (controller->received[0].category.str (), "Help");
	EXPECT_STREQ (controller->received[0].name.str (), "About");
	EXPECT_EQ (controller->received[0].invoker, button->asObject ());
	EXPECT_FALSE (controller->received[0].checkOnly);
	// The controller took the command, so the table was never asked.
	EXPECT_TRUE (table->getCalls ().empty ());
	EXPECT_EQ (controller->updates (), 0);
	EXPECT_EQ (controller->getRefCount (), 1) << "the handler's reference is given back";

	controller->answer = false;
	// The controller's refusal is both returned and kept as the button's enabled state.
	EXPECT_FALSE (button->checkEnabled ());
	EXPECT_TRUE (controller->received.back ().checkOnly);
	EXPECT_FALSE (button->isEnabled ());
	controller->answer = true;
	EXPECT_TRUE (button->checkEnabled ());
	EXPECT_TRUE (button->isEnabled ());
	// One press and two checks.
	EXPECT_EQ (controller->received.size (), 3u);
}

TEST_F (CommandParamTest, WithoutHandlerTheCommandTableAnswers)
{
	AutoPtr<CommandParam> button (new CommandParam ("save", "File", "Save"));

	// Nobody handles it: checking disables, performing still runs through.
	EXPECT_FALSE (button->checkEnabled ());
	EXPECT_FALSE (button->isEnabled ());
	// Sets the answer for checks only. The press below needs no such answer to run and fall back
	// to 0.
	table->setAnswer (ICommandTable::kCheck, true);
	EXPECT_TRUE (button->checkEnabled ());
	EXPECT_TRUE (button->isEnabled ());
	button->setValue (Variant (int64_t (1)), true);
	EXPECT_EQ (button->getValue ().getInt (), 0);

	// Two checks and one press, in that order.
	ASSERT_EQ (table->getCalls ().size (), 3u);
	EXPECT_EQ (table->getCalls ()[0].mode, ICommandTable::kCheck);
	EXPECT_TRUE (table->getCalls ()[0].checkOnly);
	EXPECT_EQ (table->getCalls ()[2].mode, ICommandTable::kPerform);

	// The table's global handler sees the command with checkOnly after the mode.
	AutoPtr<CommandController> global (new CommandController);
	table->registerGlobalHandler (global);
	// The handler's refusal now decides the check, although the table itself is still set to
	// answer true.
	global->answer = false;
	EXPECT_FALSE (button->checkEnabled ());
	button->setValue (Variant (int64_t (1)), true);
	ASSERT_EQ (global->received.size (), 2u);
	EXPECT_TRUE (global->received[0].checkOnly);
	EXPECT_FALSE (global->received[1].checkOnly);
	// The value falls back to 0 even when the handler refuses the command.
	EXPECT_EQ (button->getValue ().getInt (), 0);
	table->unregisterGlobalHandler (global);
	EXPECT_EQ (global->getRefCount (), 1);
}

TEST_F (CommandParamTest, SetCommandIsSilentAndCloneKeepsIt)
{
	AutoPtr<RecordingController> controller (new RecordingController);
	AutoPtr<CommandParam> button (new CommandParam);
	watch (*button, *controller);
	button->setCommand ("Edit", "Copy");
	EXPECT_EQ (controller->changes (), 0);
	// clone returns a base type, hence the cast. The copy takes the command along but not the
	// controller, so it starts unconnected.
	AutoPtr<CommandParam> copy (static_cast<CommandParam*> (button->clone ()));
	EXPECT_STREQ (copy->getCategory ().str (), "Edit");
	EXPECT_STREQ (copy->getCommandName ().str (), "Copy");
	EXPECT_EQ (copy->getController (), nullptr);
}
