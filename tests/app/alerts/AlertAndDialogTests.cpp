/*
 * Tests the alert and dialog wrappers against recording hooks: a test queues the answers, runs the
 * wrapper, then reads back what the box or dialog was given. Hooks, default style and text
 * variables are shared by the whole process, so the fixture clears them around each test.
 * Switching creation off plays a system that provides no box or dialog.
 */
#include "app/Alert.h"
#include "app/DialogRunner.h"

#include "storage/StorageTestSupport.h"

#include "app/RuntimeEnvironment.h"
#include "app/ViewBox.h"
#include "core/object/Object.h"
#include "core/values/TranslationTable.h"
#include "platform/gui/AlertBox.h"
#include "platform/gui/Dialog.h"
#include "storage/Attributes.h"

#include <gtest/gtest.h>

namespace {

class AlertTest: public ::testing::Test
{
protected:
	void SetUp () override
	{
		AlertTestHooks::reset ();
		DialogTestHooks::reset ();
	}
	void TearDown () override
	{
		AlertTestHooks::reset ();
		DialogTestHooks::reset ();
		ViewBox::setDefaultStyle (nullptr);
		RuntimeEnvironment::instance ().releaseTextVariables ();
	}
};

} // namespace

TEST_F (AlertTest, AskAnswersExactlyWhatTheBoxAnswers)
{
	// Values other than 0 and 1 show that the answer is handed on unchanged, not reduced to yes or
	// no.
	for (int32_t answer : {0, 1, 7, -3})
	{
		AlertTestHooks::queueAnswer (answer);
		EXPECT_EQ (Alert::ask (String ("Go on?")), answer);
	}
	ASSERT_EQ (AlertTestHooks::getRuns ().size (), 4u);
	const AlertRecord& run = AlertTestHooks::getRuns ().back ();
	EXPECT_TRUE (run.question);
	EXPECT_EQ (run.typeOrKind, 0);
	EXPECT_EQ (run.text, "Go on?");
}

TEST_F (AlertTest, AskWithoutAnswerOrWithoutBoxIsARefusal)
{
	// Nothing is queued here: the box appears and is recorded, yet the result must not be 0.
	EXPECT_NE (Alert::ask (String ("Delete?")), 0);
	AlertTestHooks::setCreationEnabled (false);
	EXPECT_NE (Alert::ask (String ("Delete?")), 0);
	// Still one run, since the second question never reached a box.
	EXPECT_EQ (AlertTestHooks::getRuns ().size (), 1u);
}

TEST_F (AlertTest, WarnShowsTypeTwoEvenForAnEmptyText)
{
	Alert::warn (String ("Failed to load Application Theme!"));
	Alert::warn (String ());
	ASSERT_EQ (AlertTestHooks::getRuns ().size (), 2u);
	EXPECT_FALSE (AlertTestHooks::getRuns ()[0].question);
	EXPECT_EQ (AlertTestHooks::getRuns ()[0].typeOrKind, 2);
	EXPECT_EQ (AlertTestHooks::getRuns ()[0].text, "Failed to load Application Theme!");
	EXPECT_EQ (AlertTestHooks::getRuns ()[1].text, "");

	AlertTestHooks::setCreationEnabled (false);
	Alert::warn (String ("nobody sees this"));
	EXPECT_EQ (AlertTestHooks::getRuns ().size (), 2u);
}

TEST_F (AlertTest, RunnerGivesTheDefaultStyleAndTranslationsAndPassesItsOptions)
{
	AutoPtr<Object> style (new Object);
	ViewBox::setDefaultStyle (style->asUnknown ());
	AutoPtr<Attributes> variables (new Attributes);
	variables->setAttribute ("APPNAME", StorageTest::text ("Zelt Control"));
	ASSERT_TRUE (RuntimeEnvironment::instance ().setTextVariables (*variables));

	AutoPtr<Object> view (new Object);
	DialogTestHooks::queueAnswer (5);
	{
		DialogRunner runner;
		EXPECT_EQ (runner.run (view->asUnknown (), DialogRunner::kAboutBoxOptions), 5);
		// The first run used up the queued 5; a dialog with an empty queue answers 0, and a null
		// view is accepted.
		EXPECT_EQ (runner.run (nullptr, 0), 0);
	}
	ASSERT_EQ (DialogTestHooks::getRuns ().size (), 2u);
	const DialogRecord& about = DialogTestHooks::getRuns ()[0];
	EXPECT_EQ (about.style, style->asUnknown ());
	EXPECT_EQ (about.table, TranslationTable::getGlobal ());
	// Without this check, two null tables would satisfy the comparison above.
	EXPECT_NE (about.table, nullptr);
	EXPECT_EQ (about.view, view->asUnknown ());
	EXPECT_EQ (about.options, 66);
	EXPECT_EQ (about.reserved1, 0);
	EXPECT_EQ (about.reserved2, 0);
	// Both runs went through the one dialog the runner holds.
	EXPECT_EQ (DialogTestHooks::countCreated (), 1);
}

TEST_F (AlertTest, RunnerWithoutDialogCallsNothingAndAnswersNonZero)
{
	DialogTestHooks::setCreationEnabled (false);
	DialogRunner runner;
	EXPECT_FALSE (runner.isValid ());
	// A missing dialog must differ from the 0 that a dialog with nothing queued gives.
	EXPECT_NE (runner.run (nullptr, 66), 0);
	EXPECT_TRUE (DialogTestHooks::getRuns ().empty ());
}
