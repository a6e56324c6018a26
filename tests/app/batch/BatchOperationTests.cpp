/*
 * Drives whole batch runs and compares four records of each: task states, the journal, the
 * dialog's call log and what the completion handler saw. A test adds tasks to a TestBatch and
 * calls runAsync, mostly through start, then pumps the signal handler by hand so that posted
 * completions arrive at known moments. Tasks that finish synchronously end the run inside
 * runAsync, before a handler is installed; the handler is then called on installation. Batch and
 * tasks write into one journal, so their relative order can be checked in a single comparison.
 */
#include "app/BatchAsyncOperation.h"
#include "app/BatchOperation.h"

#include "app/batch/BatchTestSupport.h"
#include "platform/system/ErrorHandler.h"

#include <gtest/gtest.h>

using namespace AppTest;

namespace {

// Fixture with one batch, one handler and the journal they are judged by. Tests that need other
// lifetimes or several batches create their own TestBatch and use only the pump and the reset in
// TearDown.
class BatchRun: public testing::Test
{
protected:
	// Must stay declared before batch: the batch and its tasks keep references to it, and members
	// are destroyed in reverse order.
	Journal journal;
	AutoPtr<TestBatch> batch {new TestBatch (journal)};
	AutoPtr<Handler> handler {new Handler};

	void TearDown () override
	{
		// Delivers what a test left posted before anything is checked, so a run that was still
		// going can end here and its signals do not reach the next test.
		pumpAll ();
		// The hooks are static and outlive the fixture, so a test that turned one off, or stopped
		// early at an ASSERT, would otherwise change the tests after it.
		ProgressTestHooks::setCreationEnabled (true);
		ProgressTestHooks::setSubProgressDefault (true);
		// Every error context a run opened is closed again.
		EXPECT_EQ (GetErrorHandler ()->getCurrentContext (), nullptr);
	}

	/** Starts the run and installs the handler, noting into the dialog while it lives. */
	AutoPtr<IAsyncOperation> start (const char* title = "Update", IUnknown* attachment = nullptr)
	{
		AutoPtr<IAsyncOperation> operation (batch->runAsync (title, attachment));
		// The dialog has to be known before the handler is installed. A run that ended inside
		// runAsync calls the handler from setCompletionHandler, and the "handler" note would be
		// missing from the log if the dialog were set afterwards.
		handler->dialog = ProgressTestHooks::getLatest ();
		operation->setCompletionHandler (handler);
		return operation;
	}

	// Results are compared as plain pointers, and an object with several interface bases can have
	// a different IUnknown address for each. The cast picks the IContainer one, which is the
	// address the operation's result carries.
	IUnknown* batchAsResult () const { return static_cast<IContainer*> (batch.get ()); }

	// Reads the task states in batch order as numbers: 0 is still pending, 1 succeeded, 2 failed
	// or ended canceled, 3 was skipped. So {1, 2, 0} means the run got past a failure but the
	// third task has not ended.
	std::vector<int32_t> states () const
	{
		std::vector<int32_t> result;
		for (int32_t i = 0; i < batch->countTasks (); i++)
			result.push_back (batch->getTask (i)->getState ());
		return result;
	}
};

} // namespace

// A failure in the middle decides the final state but does not stop the run: the third task still
// succeeds, and the operation nevertheless ends failed. The error text stays with the task that
// reported it.
TEST_F (BatchRun, AFailingTaskIsRecordedAndTheRunGoesOn)
{
	batch->add ("First", TestTask::kLater);
	batch->add ("Second", TestTask::kFailWithError);
	batch->add ("Third", TestTask::kLater);
	AutoPtr<IAsyncOperation> operation (start ());
	ASSERT_TRUE (handler->dialog);
	AutoPtr<IProgressRecorder> dialog (handler->dialog);
	EXPECT_EQ (operation->getState (), IAsyncOperation::kStarted);

	pumpOnce (); // the first task completes, the second fails at once, the third starts
	EXPECT_EQ (states (), (std::vector<int32_t> {1, 2, 0}));
	pumpOnce ();

	EXPECT_EQ (operation->getState (), IAsyncOperation::kFailed);
	EXPECT_EQ (handler->calls, 1);
	EXPECT_EQ (handler->resultObject, batchAsResult ());
	EXPECT_EQ (batch->getResult (), kResultFailed);
	EXPECT_EQ (states (), (std::vector<int32_t> {1, 2, 1}));
	EXPECT_EQ (batch->getTask (1)->getErrorText (), String ("disk full"));
	EXPECT_TRUE (batch->getTask (0)->getErrorText ().isEmpty ());
	EXPECT_FALSE (batch->isRunning ());

	// The progress value is the task's index divided by the count: 0/3, 1/3 = 0.333333 and 2/3 =
	// 0.666667, so the failed task counts as a step like the others. The display begins once, when
	// the first task is left pending. Each sub progress is ended before the next task is
	// announced, and the handler hears the end before endDisplay.
	Calls expected {
		"setTitle(Update)",
		"setLevels(2, 2)",
		"beginProgress",
		"isCanceled",
		"setProgressText(File 1 of 3)",
		"updateProgress(0, 0)",
		"createSubProgress",
		"sub1:beginProgress",
		"sub1:setProgressText(First)",
		"sub1:updateProgress(-1, 1)",
		"updateProgress(0, 0)",
		"beginDisplay",
		"sub1:endProgress",
		"isCanceled",
		"setProgressText(File 2 of 3)",
		"updateProgress(0.333333, 0)",
		"createSubProgress",
		"sub2:beginProgress",
		"sub2:setProgressText(Second)",
		"sub2:updateProgress(-1, 1)",
		"updateProgress(0.333333, 0)",
		"sub2:endProgress",
		"isCanceled",
		"setProgressText(File 3 of 3)",
		"updateProgress(0.666667, 0)",
		"createSubProgress",
		"sub3:beginProgress",
		"sub3:setProgressText(Third)",
		"sub3:updateProgress(-1, 1)",
		"updateProgress(0.666667, 0)",
		"sub3:endProgress",
		"isCanceled",
		"endProgress",
		"isCanceled",
		"handler",
		"endDisplay",
		"setLevels(1, -1)",
	};
	EXPECT_EQ (dialog->getCalls (), expected);
	// The order matters: onFinish comes before onCompleted, which receives false because one task
	// failed.
	EXPECT_EQ (journal, (Journal {"run First", "run Second", "run Third", "onFinish", "onCompleted(false)"}));
	for (int32_t i = 0; i < 3; i++)
		EXPECT_EQ (batch->task (i)->completedCalls, 1);

	// The result walks the tasks in order.
	AutoPtr<IContainer> container (queryAs<IContainer> (operation->getResult ().getObject ()));
	// Stops here if the result is no container, since the next line dereferences it.
	ASSERT_TRUE (container);
	AutoPtr<IIterator> tasks (container->newIteratorUnknown ());
	int32_t count = 0;
	while (!tasks->done ())
		EXPECT_EQ (unknownCast<BatchOperation::Task> (tasks->nextUnknown ()), batch->getTask (count++));
	// The loop also passes if the iterator ends early, so the number of steps is checked
	// separately.
	EXPECT_EQ (count, 3);
}

// A batch told to stop at a failure ends failed with the failed task: the
// tasks after it are never run and stay pending.
TEST_F (BatchRun, ABatchThatStopsAtAFailureRunsNothingAfterIt)
{
	// With this flag the single pump below ends the run: the second task fails synchronously in
	// the same pump that completed the first, and the journal goes from "run Second" straight to
	// onFinish.
	batch->setStopsAtFailure (true);
	batch->add ("First", TestTask::kLater);
	batch->add ("Second", TestTask::kFailWithError);
	batch->add ("Third", TestTask::kLater);
	AutoPtr<IAsyncOperation> operation (start ());
	pumpOnce (); // the first task completes, the second fails at once
	EXPECT_EQ (operation->getState (), IAsyncOperation::kFailed);
	EXPECT_EQ (handler->calls, 1);
	EXPECT_EQ (batch->getResult (), kResultFailed);
	EXPECT_EQ (states (), (std::vector<int32_t> {1, 2, 0}));
	EXPECT_EQ (journal, (Journal {"run First", "run Second", "onFinish", "onCompleted(false)"}));
	EXPECT_FALSE (batch->isRunning ());
}

// With a single task no sub progress is created. The second beginProgress in the log is the task's
// own, made on the same dialog, and "attach" appears because an attachment was passed. The handler
// is noted last, after endDisplay, because the run had ended before start installed it.
TEST_F (BatchRun, OneTaskReportsIntoTheDialogItself)
{
	batch->add ("Only", TestTask::kSucceed);
	AutoPtr<Object> shown (new Object);
	AutoPtr<IAsyncOperation> operation (start ("One", shown->asUnknown ()));
	// The task completed inside runAsync: the run is over, its display never begun.
	EXPECT_EQ (operation->getState (), IAsyncOperation::kCompleted);
	EXPECT_TRUE (batch->completedSuccess);
	Calls expected {"setTitle(One)",
	                "attach",
	                "setLevels(1, 1)",
	                "beginProgress",
	                "isCanceled",
	                "beginProgress",
	                "setProgressText(Only)",
	                "updateProgress(-1, 1)",
	                "endProgress",
	                "isCanceled",
	                "endProgress",
	                "isCanceled",
	                "endDisplay",
	                "setLevels(1, -1)",
	                "handler"};
	EXPECT_EQ (callsOf (batch->dialog), expected);
}

// Two levels are used only when there are several tasks and at least one shows progress. Three
// tasks with one showing give setLevels(2, 2); three with none, or one task that does show, give
// setLevels(1, 1). Canceling is switched off before beginProgress, so the dialog never starts with
// it enabled.
TEST_F (BatchRun, LevelsFollowTheTasksAndCancelableIsToldFirst)
{
	struct Case
	{
		int tasks;
		bool showsProgress;
		bool cancelable;
		Calls start;
	};
	const Case cases[] = {
		{3, true, true, {"setTitle(Update)", "setLevels(2, 2)", "beginProgress"}},
		{3, false, true, {"setTitle(Update)", "setLevels(1, 1)", "beginProgress"}},
		{2, false, false, {"setTitle(Update)", "setLevels(1, 1)", "setCancelEnabled(false)", "beginProgress"}},
		{1, true, false, {"setTitle(Update)", "setLevels(1, 1)", "setCancelEnabled(false)", "beginProgress"}},
	};
	for (const Case& c : cases)
	{
		// Each case gets its own journal, declared before the batch that keeps a reference to it.
		Journal log;
		AutoPtr<TestBatch> run (new TestBatch (log));
		run->setCancelable (c.cancelable);
		for (int i = 0; i < c.tasks; i++)
			run->add ("task", TestTask::kSucceed)->setShowsProgress (c.showsProgress && i == c.tasks - 1);
		AutoPtr<IAsyncOperation> operation (run->runAsync ("Update", nullptr));
		EXPECT_EQ (operation->getState (), IAsyncOperation::kCompleted);
		Calls calls = callsOf (run->dialog);
		// Cuts the log to the opening calls under test. If the log were shorter, resize would pad
		// it with empty strings and the comparison would fail, as it should.
		calls.resize (c.start.size ());
		EXPECT_EQ (calls, c.start) << c.tasks << " tasks";
	}
}

TEST_F (BatchRun, SkippedTasksArePassedOverAndStillHearTheEnd)
{
	batch->add ("a", TestTask::kSucceed)->setState (BatchOperation::Task::kSkipped);
	batch->add ("b", TestTask::kSucceed);
	batch->add ("c", TestTask::kSucceed)->setState (BatchOperation::Task::kSkipped);
	AutoPtr<IAsyncOperation> operation (start ());
	EXPECT_EQ (operation->getState (), IAsyncOperation::kCompleted);
	EXPECT_EQ (states (), (std::vector<int32_t> {3, 1, 3}));
	EXPECT_EQ (journal, (Journal {"run b", "onFinish", "onCompleted(true)"}));
	for (int32_t i = 0; i < 3; i++)
		EXPECT_EQ (batch->task (i)->completedCalls, 1);
	// One step was taken, counted among three.
	Calls calls = without (callsOf (batch->dialog), "isCanceled");
	// With the isCanceled entries removed, indexes 0 to 2 hold the title, the levels and
	// beginProgress, so index 3 is the first step text. Task b sits at index 1 but is the first to
	// run, hence "File 1"; the total still includes the skipped tasks.
	EXPECT_EQ (calls[3], "setProgressText(File 1 of 3)");
}

// A batch with nothing left to run counts as completed, not failed, and its tasks still get their
// completion call without having run.
TEST_F (BatchRun, AllSkippedCompletesInsideRunAsync)
{
	for (const char* name : {"a", "b"})
		batch->add (name, TestTask::kSucceed)->setState (BatchOperation::Task::kSkipped);
	AutoPtr<IAsyncOperation> operation (batch->runAsync ("Update", nullptr));
	EXPECT_EQ (operation->getState (), IAsyncOperation::kCompleted);
	EXPECT_EQ (operation->getResult ().getObject (), batchAsResult ());
	EXPECT_EQ (states (), (std::vector<int32_t> {3, 3}));
	EXPECT_EQ (batch->task (0)->completedCalls, 1);
	EXPECT_EQ (batch->task (1)->completedCalls, 1);
	// Installing a handler on an operation that has already ended calls it at once, so a caller
	// cannot miss the end by being late.
	operation->setCompletionHandler (handler);
	EXPECT_EQ (handler->calls, 1);
}

TEST_F (BatchRun, CancelDuringTheLastTaskEndsCanceled)
{
	batch->add ("a", TestTask::kLater);
	batch->add ("b", TestTask::kLater);
	batch->add ("c", TestTask::kUntilCanceled);
	AutoPtr<IAsyncOperation> operation (start ());
	AutoPtr<IProgressRecorder> dialog (handler->dialog);
	pumpOnce ();
	pumpOnce ();
	// Two pumps finish a and b. The cancel must fall while c is pending, so the test stops if c
	// has not started.
	ASSERT_EQ (journal.back (), "run c");

	// The press reaches the running task's cancel, which only posts the canceled state. The batch
	// therefore keeps running until the next pump delivers it.
	dialog->pressCancel ();
	EXPECT_EQ (batch->task (2)->cancels, 1);
	EXPECT_TRUE (batch->isRunning ());
	pumpOnce ();

	EXPECT_EQ (operation->getState (), IAsyncOperation::kCanceled);
	EXPECT_EQ (handler->calls, 1);
	EXPECT_EQ (handler->state, IAsyncOperation::kCanceled);
	EXPECT_EQ (batch->getResult (), kResultAborted);
	// The last task's outcome is what its operation reported.
	EXPECT_EQ (states (), (std::vector<int32_t> {1, 1, 2}));
	// Cancellation is told to the whole batch: a and b had already succeeded, yet they get
	// onBatchCanceled and no onBatchCompleted.
	for (int32_t i = 0; i < 3; i++)
	{
		EXPECT_EQ (batch->task (i)->canceledCalls, 1);
		EXPECT_EQ (batch->task (i)->completedCalls, 0);
	}
	EXPECT_EQ (batch->canceledCalls, 1);
	EXPECT_EQ (batch->completedCalls, 0);
	Calls calls = dialog->getCalls ();
	EXPECT_EQ (Calls (calls.end () - 3, calls.end ()), (Calls {"handler", "endDisplay", "setLevels(1, -1)"}));
}

// Unlike a press in the dialog, cancel on the operation settles its state and calls the handler
// immediately. The batch itself still waits for the running task, and when that ends the handler
// must not be called again.
TEST_F (BatchRun, CancellingTheOperationIsFinalAtOnceAndTheRunEndsWithTheTask)
{
	batch->add ("a", TestTask::kUntilCanceled);
	batch->add ("b", TestTask::kSucceed);
	AutoPtr<IAsyncOperation> operation (start ());
	operation->cancel ();
	EXPECT_EQ (operation->getState (), IAsyncOperation::kCanceled);
	EXPECT_EQ (handler->calls, 1);
	EXPECT_EQ (batch->task (0)->cancels, 1);
	EXPECT_TRUE (batch->isRunning ());

	pumpOnce ();
	EXPECT_FALSE (batch->isRunning ());
	EXPECT_EQ (handler->calls, 1);
	EXPECT_EQ (operation->getResult ().getObject (), batchAsResult ());
	// The canceled task is recorded as 2, and b, which was never started, stays at 0.
	EXPECT_EQ (states (), (std::vector<int32_t> {2, 0}));
	EXPECT_EQ (batch->canceledCalls, 1);
	EXPECT_EQ (journal, (Journal {"run a", "cancel a", "onFinish", "onCanceled"}));
	// A second cancel of a finished run changes nothing.
	operation->cancel ();
	EXPECT_EQ (handler->calls, 1);
}

TEST_F (BatchRun, RunsThatCannotStartStillEndOnce)
{
	struct Case
	{
		const char* what;
		int tasks;
		bool prepare;
		bool dialog;
		int32_t state;
	};
	// An empty batch sits among the failures because it also ends without running a task, but its
	// outcome is completed.
	const Case cases[] = {
		{"preparation fails", 2, false, true, IAsyncOperation::kFailed},
		{"no progress dialog", 2, true, false, IAsyncOperation::kFailed},
		{"empty batch", 0, true, true, IAsyncOperation::kCompleted},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (c.what);
		Journal log;
		bool destroyed = false;
		// A raw pointer, because the test gives up its own reference by hand further down and
		// needs to see when the last one goes.
		auto* run = new TestBatch (log, &destroyed);
		run->prepareAnswer = c.prepare;
		for (int i = 0; i < c.tasks; i++)
			run->add ("task", TestTask::kSucceed);
		// Creation is disabled only around runAsync, where the dialog would be made, and enabled
		// again before the checks.
		ProgressTestHooks::setCreationEnabled (c.dialog);
		AutoPtr<IAsyncOperation> operation (run->runAsync ("Update", nullptr));
		ProgressTestHooks::setCreationEnabled (true);
		AutoPtr<Handler> heard (new Handler);
		operation->setCompletionHandler (heard);
		EXPECT_EQ (heard->calls, 1);
		EXPECT_EQ (operation->getState (), c.state);
		EXPECT_EQ (operation->getResult ().getObject (), static_cast<IContainer*> (run));
		EXPECT_FALSE (run->isRunning ());
		for (const std::string& entry : log)
			EXPECT_NE (entry, "run task");
		// The operation holds the batch as its result, and lets it go with it.
		run->release ();
		EXPECT_FALSE (destroyed);
		operation = nullptr;
		heard = nullptr;
		EXPECT_TRUE (destroyed);
	}

	// A failed start leaves no failure behind for the next run.
	AutoPtr<TestBatch> empty (new TestBatch (journal));
	empty->prepareAnswer = false;
	AutoPtr<IAsyncOperation> failed (empty->runAsync ("Empty", nullptr));
	EXPECT_EQ (failed->getState (), IAsyncOperation::kFailed);
	EXPECT_EQ (empty->getResult (), kResultFailed);
	empty->prepareAnswer = true;
	AutoPtr<IAsyncOperation> completed (empty->runAsync ("Empty", nullptr));
	EXPECT_EQ (completed->getState (), IAsyncOperation::kCompleted);
	EXPECT_EQ (empty->getResult (), kResultOk);
}

// A sub progress is still requested for each task, but none is delivered. The tasks then run
// without one: their own begin, text and end calls appear nowhere in the log, while the batch's
// steps are unchanged.
TEST_F (BatchRun, ADialogWithoutSubProgressStillRunsEveryTask)
{
	ProgressTestHooks::setSubProgressDefault (false);
	for (const char* name : {"a", "b", "c"})
		batch->add (name, TestTask::kSucceed);
	AutoPtr<IAsyncOperation> operation (start ());
	EXPECT_EQ (operation->getState (), IAsyncOperation::kCompleted);
	EXPECT_EQ (states (), (std::vector<int32_t> {1, 1, 1}));
	Calls calls = without (callsOf (batch->dialog), "isCanceled");
	Calls expected {"setTitle(Update)",
	                "setLevels(2, 2)",
	                "beginProgress",
	                "setProgressText(File 1 of 3)",
	                "updateProgress(0, 0)",
	                "createSubProgress",
	                "setProgressText(File 2 of 3)",
	                "updateProgress(0.333333, 0)",
	                "createSubProgress",
	                "setProgressText(File 3 of 3)",
	                "updateProgress(0.666667, 0)",
	                "createSubProgress",
	                "endProgress",
	                "endDisplay",
	                "setLevels(1, -1)",
	                "handler"};
	EXPECT_EQ (calls, expected);
}

// Follows the ownership through a run. After the caller's release the batch lives on while tasks
// are pending; once the run has ended, only the operation's result keeps it, so clearing the
// operation destroys it.
TEST_F (BatchRun, TheBatchGoesWhenTheCallerDropsTheOperation)
{
	bool destroyed = false;
	auto* run = new TestBatch (journal, &destroyed);
	run->add ("a", TestTask::kLater);
	run->add ("b", TestTask::kLater);
	AutoPtr<IAsyncOperation> operation (run->runAsync ("Update", nullptr));
	// The pending task's operation keeps the batch running without the caller.
	run->release ();
	EXPECT_FALSE (destroyed);
	pumpAll ();
	EXPECT_EQ (operation->getState (), IAsyncOperation::kCompleted);
	EXPECT_FALSE (destroyed);
	operation = nullptr;
	EXPECT_TRUE (destroyed);
}

// The refused run comes back as an operation that has already failed, not as null, and leaves the
// first run and its handler untouched.
TEST_F (BatchRun, ASecondRunWhileOneIsGoingIsRefused)
{
	batch->add ("a", TestTask::kLater);
	AutoPtr<IAsyncOperation> operation (start ());
	AutoPtr<IAsyncOperation> second (batch->runAsync ("Again", nullptr));
	EXPECT_EQ (second->getState (), IAsyncOperation::kFailed);
	pumpAll ();
	EXPECT_EQ (operation->getState (), IAsyncOperation::kCompleted);
	EXPECT_EQ (handler->calls, 1);

	// A later run runs every task that is not skipped again, from result 0.
	batch->add ("b", TestTask::kFail);
	AutoPtr<IAsyncOperation> third (batch->runAsync ("Third", nullptr));
	pumpAll ();
	EXPECT_EQ (third->getState (), IAsyncOperation::kFailed);
	// Skipping b, the task that failed, leaves only a to run, so the fourth run succeeds and the
	// third run's failure does not carry over.
	batch->getTask (1)->setState (BatchOperation::Task::kSkipped);
	AutoPtr<IAsyncOperation> fourth (batch->runAsync ("Fourth", nullptr));
	pumpAll ();
	EXPECT_EQ (fourth->getState (), IAsyncOperation::kCompleted);
	EXPECT_EQ (batch->getResult (), kResultOk);
}

// The placeholder %(1) is replaced by the last part of the source path, so "/firmware/upgrade.bin"
// gives "upgrade.bin" without its folder.
TEST (BatchTask, FormatsWithTheSourceName)
{
	Journal journal;
	AutoPtr<TestTask> task (new TestTask ("t", TestTask::kSucceed, journal));
	task->setSource (Url ("file", "", "/firmware/upgrade.bin"));
	char text[64] = {};
	task->formatWithSourceName ("Sending %(1)").toASCII (text, sizeof (text));
	EXPECT_STREQ (text, "Sending upgrade.bin");

	// The base task runs synchronously and fails.
	AutoPtr<BatchOperation::Task> plain (new BatchOperation::Task);
	AutoPtr<IAsyncOperation> operation (plain->runAsync ());
	EXPECT_EQ (operation->getState (), IAsyncOperation::kFailed);
}
