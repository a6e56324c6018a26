/*
 * Runs batches whose tasks fail, complete twice or are cancelled, and checks that each run still
 * ends exactly once with the right state. A test builds a TestBatch on a journal, adds tasks whose
 * mode fixes how they end, starts it with runAsync and attaches a handler that counts completions.
 * Work that a task puts off happens only while the test pumps, so the number of pumps decides how
 * far a run has got.
 */
#include "app/BatchOperation.h"

#include "app/batch/BatchTestSupport.h"
#include "platform/system/ErrorHandler.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace AppTest;

namespace {

int countOf (const Journal& journal, const std::string& entry)
{
	return int (std::count (journal.begin (), journal.end (), entry));
}

class BatchBadInput: public testing::Test
{
protected:
	// Pumps first, so that work still queued runs inside this test and closes its error context. A
	// context left open after that would catch the errors of later tests.
	void TearDown () override
	{
		pumpAll ();
		EXPECT_EQ (GetErrorHandler ()->getCurrentContext (), nullptr);
	}
};

} // namespace

TEST_F (BatchBadInput, TasksThatFailEveryWayFailAloneAndTheRunGoesOn)
{
	struct Case
	{
		const char* what;
		TestTask::Mode mode;
		// In this table 2 marks a failed task and 1 a successful one. An operation cancelled by
		// itself counts as a failure of its task, not as a cancel of the run.
		int32_t taskState;
		int32_t runState;
	};
	const Case cases[] = {
		{"run false", TestTask::kFail, 2, IAsyncOperation::kFailed},
		{"prepare false", TestTask::kPrepareFalse, 2, IAsyncOperation::kFailed},
		{"no operation", TestTask::kNoOperation, 2, IAsyncOperation::kFailed},
		{"operation fails later", TestTask::kLaterFails, 2, IAsyncOperation::kFailed},
		{"operation cancelled later", TestTask::kLaterCancels, 2, IAsyncOperation::kFailed},
		// The first completion counts; the second is not heard.
		{"completes twice", TestTask::kCompleteTwice, 1, IAsyncOperation::kCompleted},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (c.what);
		// Declared before the batch because the batch writes into it and must not outlive it.
		Journal journal;
		AutoPtr<TestBatch> batch (new TestBatch (journal));
		batch->add ("first", c.mode);
		// Finishes later, so the run is still open when the handler is attached, and its success
		// shows that the first task's failure did not stop the batch.
		batch->add ("second", TestTask::kLater);
		AutoPtr<Handler> handler (new Handler);
		AutoPtr<IAsyncOperation> operation (batch->runAsync ("Bad", nullptr));
		operation->setCompletionHandler (handler);
		pumpAll ();
		EXPECT_EQ (handler->calls, 1);
		EXPECT_EQ (operation->getState (), c.runState);
		EXPECT_EQ (batch->getTask (0)->getState (), c.taskState);
		EXPECT_EQ (batch->getTask (1)->getState (), 1);
		EXPECT_EQ (countOf (journal, "run second"), 1);
		// No error was reported: the failed task's text stays empty.
		EXPECT_TRUE (batch->getTask (0)->getErrorText ().isEmpty ());
		EXPECT_FALSE (batch->isRunning ());
	}
}

TEST_F (BatchBadInput, CancelAtEveryStepEndsTheRunOnce)
{
	// Two ways to cancel times 0 to 4 pumps give ten runs, from a cancel before any pump to one
	// while "b" is waiting.
	for (int byOperation = 0; byOperation < 2; byOperation++)
		for (int pumps = 0; pumps <= 4; pumps++)
		{
			SCOPED_TRACE (std::string (byOperation ? "operation" : "dialog") + " after " + std::to_string (pumps));
			Journal journal;
			AutoPtr<TestBatch> batch (new TestBatch (journal));
			batch->add ("a", TestTask::kLater);
			batch->add ("b", TestTask::kUntilCanceled);
			batch->add ("c", TestTask::kLater);
			AutoPtr<Handler> handler (new Handler);
			AutoPtr<IAsyncOperation> operation (batch->runAsync ("Cancel", nullptr));
			// Fetched right after the start, so the latest recorder is the one of this run. The
			// reference keeps it usable for the second pressCancel after the run has ended.
			AutoPtr<IProgressRecorder> dialog (ProgressTestHooks::getLatest ());
			operation->setCompletionHandler (handler);
			for (int i = 0; i < pumps; i++)
				pumpOnce ();
			// "b" waits for its cancel: before it there is something to cancel.
			bool running = batch->isRunning ();
			EXPECT_TRUE (running);
			if (byOperation)
				operation->cancel ();
			else
				dialog->pressCancel ();
			pumpAll ();

			EXPECT_EQ (handler->calls, 1);
			EXPECT_EQ (operation->getState (), IAsyncOperation::kCanceled);
			EXPECT_EQ (batch->getResult (), kResultAborted);
			EXPECT_EQ (batch->canceledCalls, 1);
			EXPECT_EQ (batch->completedCalls, 0);
			EXPECT_FALSE (batch->isRunning ());
			// The task after the cancelled one never ran.
			EXPECT_EQ (countOf (journal, "run c"), 0);
			// All three tasks are told of the cancel once, including "c", which never ran.
			for (int32_t i = 0; i < 3; i++)
				EXPECT_EQ (batch->task (i)->canceledCalls, 1);

			// Cancelling again, by either way, changes nothing.
			operation->cancel ();
			dialog->pressCancel ();
			pumpAll ();
			EXPECT_EQ (handler->calls, 1);
		}
}

TEST_F (BatchBadInput, CancellingAFinishedRunKeepsItsOneFinalState)
{
	Journal journal;
	AutoPtr<TestBatch> batch (new TestBatch (journal));
	batch->add ("a", TestTask::kSucceed);
	batch->add ("b", TestTask::kFail);
	AutoPtr<Handler> handler (new Handler);
	AutoPtr<IAsyncOperation> operation (batch->runAsync ("Done", nullptr));
	operation->setCompletionHandler (handler);
	// Nothing is pumped: both tasks end at once, so the run is already final when cancel is
	// called.
	ASSERT_EQ (operation->getState (), IAsyncOperation::kFailed);
	operation->cancel ();
	// Still kFailed and not kCanceled: a final state is not overwritten.
	EXPECT_EQ (operation->getState (), IAsyncOperation::kFailed);
	EXPECT_EQ (handler->calls, 1);
	EXPECT_EQ (batch->getTask (0)->getState (), 1);
}

TEST_F (BatchBadInput, AFailedPreparationTakesItsTextFromTheRunsContext)
{
	// The task's own context is closed before its text is looked for, so
	// what its preparation reported there is not its text; the run's context
	// holds nothing.
	class Reporting: public TestTask
	{
	public:
		using TestTask::TestTask;
		// Reports an error and then fails, so there is a text that could wrongly be taken over.
		bool prepare () override
		{
			reportError ("no device", 5);
			return false;
		}
	};
	Journal journal;
	AutoPtr<TestBatch> batch (new TestBatch (journal));
	batch->addTask (new Reporting ("a", TestTask::kSucceed, journal));
	// The preparation fails inside runAsync, so the states can be checked without pumping.
	AutoPtr<IAsyncOperation> operation (batch->runAsync ("Prepare", nullptr));
	EXPECT_EQ (operation->getState (), IAsyncOperation::kFailed);
	EXPECT_EQ (batch->getTask (0)->getState (), 2);
	EXPECT_TRUE (batch->getTask (0)->getErrorText ().isEmpty ());
}
