/*
 * Runs a list of tasks one after the other, each started from the completion of the one before.
 * runAsync creates the run context and waits for the preparation, whose end leads through
 * BatchStartHandler to start; startNext and onCompletion then alternate until no task is left, and
 * finish reports the outcome. The state of a run lives in runContext, which is set for as long as
 * the run lasts and so also marks the batch as busy. Handlers can be called from inside these
 * methods, so the methods hold their own references to the batch and context where a callback
 * might release them.
 */
#include "app/BatchOperation.h"

#include "app/BatchAsyncOperation.h"
#include "app/BatchRunContext.h"

#include "core/values/TranslationTable.h"
#include "platform/system/ErrorHandler.h"
#include "platform/system/PlugInManager.h"

DEFINE_CLASS_ABSTRACT (BatchOperation::Task, Object, "BatchOperation::Task");

namespace {

// The order of these three lines matters: the scope opens, the text is created inside it, and the
// last initialiser ends it. A text added below the end would not belong to this scope.
TranslationScope fileOperationsScope ("FileOperations");
const LocalString fileStepText ("File %(1) of %(2)");
const bool fileOperationsScopeEnded = (TranslationScope::end (), true);

// Relies on the order of the states: kCompleted and those after it count as over. A null operation
// gives false.
bool isFinal (IAsyncOperation* operation)
{
	return operation && operation->getState () >= IAsyncOperation::kCompleted;
}

/** Walks the tasks and keeps the batch alive for as long as it is held. */
class BatchTaskIterator: public ForwardingIterator
{
public:
	// Holds a reference to the batch, because the inner iterator walks a list that is a member of
	// it.
	BatchTaskIterator (Iterator* inner, BatchOperation* batch)
	: ForwardingIterator (inner),
	  batch (AutoPtr<BatchOperation>::shared (batch))
	{}

private:
	AutoPtr<BatchOperation> batch;
};

} // namespace

/** Starts the run when the batch's preparation has ended. */
class BatchStartHandler: public RefCounted,
						 public IAsyncCompletionHandler
{
public:
	BatchStartHandler (BatchOperation* batch, IProgressSink* progress)
	: batch (AutoPtr<BatchOperation>::shared (batch)),
	  progress (AutoPtr<IProgressSink>::shared (progress))
	{}

	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, IAsyncCompletionHandler> (this, iid, object);
	}
	DELEGATE_REFCOUNT (RefCounted)

	void onCompletion (IAsyncOperation* operation) override
	{
		// Once: a preparation that ends twice starts one run.
		AutoPtr<BatchOperation> starting (batch.detach ());
		if (starting)
			starting->start (operation);
	}

private:
	AutoPtr<BatchOperation> batch;
	AutoPtr<IProgressSink> progress;
};

//------------------------------------------------------------------------------------------------

IAsyncOperation* BatchOperation::Task::runAsync ()
{
	// The default for tasks that work synchronously: run is finished before this returns, so the
	// operation handed out is already completed or failed.
	auto* operation = new AsyncOperation;
	operation->setState (run (nullptr) ? IAsyncOperation::kCompleted : IAsyncOperation::kFailed);
	return operation->asOperation ();
}

String BatchOperation::Task::formatWithSourceName (const String& format) const
{
	String name;
	source.getName (name, true);
	String text;
	// Puts the source's name in place of the format's first argument.
	text.appendFormat (format, Variant (name.getObject (), false));
	return text;
}

//------------------------------------------------------------------------------------------------

BatchOperation::BatchOperation ()
{
	// The list disposes of its tasks, so addTask hands a task over to the batch.
	tasks.setObjectCleanup (true);
}

BatchOperation::~BatchOperation () = default;

tresult BatchOperation::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<RefCounted, IAsyncCompletionHandler, IContainer> (this, iid, object);
}

void BatchOperation::addTask (Task* task)
{
	// A null is not added, because nextTask takes a null object for the end of the list and would
	// leave out the tasks behind it.
	if (task)
		tasks.add (task);
}

BatchOperation::Task* BatchOperation::getTask (int32_t index) const
{
	return static_cast<Task*> (tasks.at (index));
}

Iterator* BatchOperation::newIterator () const
{
	return tasks.newIterator ();
}

IIterator* BatchOperation::newIteratorUnknown ()
{
	AutoPtr<Iterator> inner (newIterator ());
	return new BatchTaskIterator (inner, this);
}

IAsyncOperation* BatchOperation::prepareAsync ()
{
	// The default preparation is over at once. Null stands for failure, which runAsync turns into
	// a failed operation.
	if (!prepare ())
		return nullptr;
	return AsyncOperation::createWithResult (Variant (int64_t (0)))->asOperation ();
}

IAsyncOperation* BatchOperation::runAsync (const String& title, IUnknown* attachment)
{
	if (runContext)
	{
		// One run at a time: a second would take over the first one's state.
		auto* refused = new AsyncOperation;
		refused->setState (IAsyncOperation::kFailed);
		return refused->asOperation ();
	}

	// The dialog may be missing; the run is then ended as failed in start, so the caller still
	// hears of it through the operation.
	AutoPtr<IProgressSink> progress (GetPlugInManager ()->createObject<IProgressSink> (kProgressDialogClassUID));
	if (progress)
	{
		progress->setTitle (title);
		if (attachment)
			if (AutoPtr<IProgressDialogControl> dialog = queryAs<IProgressDialogControl> (progress))
				dialog->attach (attachment);
	}

	AutoPtr<BatchRunContext> context (new BatchRunContext (progress));
	AutoPtr<BatchAsyncOperation> operation (new BatchAsyncOperation);
	// Operation and context know each other: cancel finds the running task through the context,
	// and the run reports its end through the operation.
	operation->setContext (context);
	context->operation = operation;
	// Set before the preparation is given its handler. A preparation that is already over calls
	// start from within setCompletionHandler, and start returns at once without a run context.
	runContext = context;

	AutoPtr<IAsyncOperation> preparation (prepareAsync ());
	if (!preparation)
	{
		auto* failed = new AsyncOperation;
		failed->setState (IAsyncOperation::kFailed);
		preparation = failed->asOperation ();
	}
	AutoPtr<BatchStartHandler> starter (new BatchStartHandler (this, progress));
	preparation->setCompletionHandler (starter);

	// This reference is the caller's; the local one goes when the method returns. The operation
	// may already be in a final state by then.
	operation->retain ();
	return operation->asOperation ();
}

void BatchOperation::start (IAsyncOperation* preparation)
{
	// The local reference keeps the context usable below, even after a synchronous task has ended
	// the run and cleared runContext.
	AutoPtr<BatchRunContext> context (runContext);
	if (!context)
		return;
	if (!context->operation || isFinal (context->operation))
	{
		// Cancelled before it began: the caller has heard the end already.
		runContext = nullptr;
		return;
	}
	// Every way this run ends starts from a clean result, not the last run's.
	result = kResultOk;
	if (!preparation || preparation->getState () != IAsyncOperation::kCompleted || !context->progress)
	{
		failStart ();
		return;
	}
	if (tasks.isEmpty ())
	{
		// Nothing to run: over at once, as a batch whose tasks are all skipped.
		finish ();
		return;
	}
	if (!begin (context->progress))
		return;
	// Set before the first task starts. A batch of synchronous tasks can reach its final state
	// inside startNext, and setting kStarted afterwards would overwrite it.
	context->operation->setState (IAsyncOperation::kStarted);
	// False means that no task could be started, for example because they are all skipped or
	// failed to prepare; no completion will follow, so the run is ended here.
	if (!startNext ())
	{
		finish ();
		return;
	}
	// Tasks that complete inside their runAsync may have ended the run
	// already; its display is not begun again.
	if (runContext != context)
		return;
	if (AutoPtr<IProgressDisplay> display = queryAs<IProgressDisplay> (context->progress))
		display->beginDisplay ();
}

bool BatchOperation::begin (IProgressSink* progress)
{
	if (progress == nullptr || tasks.isEmpty ())
		return false;
	int32_t count = tasks.count ();
	// A second level is used if there are several tasks and at least one shows progress. One task
	// gives 1, three silent tasks give 1, three tasks of which one shows progress give 2.
	int32_t levels = 1;
	if (count != 1)
		for (Object* object : tasks.getNodes ())
			if (static_cast<Task*> (object)->showsProgress ())
			{
				levels = 2;
				break;
			}
	if (AutoPtr<IProgressDialogControl> dialog = queryAs<IProgressDialogControl> (progress))
		dialog->setLevels (levels, levels);
	if (!cancelable)
		progress->setCancelEnabled (false);
	result = kResultOk;

	runContext->steps->setStepCount (count);
	runContext->steps->setFormat (stepFormat.isEmpty () ? fileStepText.getText () : stepFormat);
	// The extra reference made by shared and given up by detach passes to the holder, while
	// context->progress keeps its own.
	runContext->mainProgress = ProgressHolder (AutoPtr<IProgressSink>::shared (progress).detach ());
	runContext->iterator = tasks.newIterator ();
	return true;
}

BatchOperation::Task* BatchOperation::nextTask ()
{
	BatchRunContext& context = *runContext;
	while (context.iterator)
	{
		// Checked before the iterator moves on. Without stopAtFailure a failed task does not keep
		// the following ones from running.
		if (stopAtFailure && result == kResultFailed)
			return nullptr;
		// The iterator belongs to the context, so each call carries on behind the task returned
		// last.
		Object* object = context.iterator->next ();
		if (object == nullptr || isFinal (context.operation))
			return nullptr;
		if (context.progress && context.progress->isCanceled ())
			return nullptr;
		auto* task = static_cast<Task*> (object);
		// The state is read when the task's turn comes, so a task marked as skipped while an
		// earlier one runs is still passed over.
		if (task->getState () != Task::kSkipped)
			return task;
	}
	return nullptr;
}

bool BatchOperation::beginTask (Task* task)
{
	BatchRunContext& context = *runContext;
	IErrorHandler* errors = GetErrorHandler ();
	// Opened before prepare, so that errors from preparing and from running are gathered for this
	// task. endTask closes it after a successful start.
	errors->beginContext ();
	if (!task->prepare ())
	{
		errors->endContext ();
		// A null currentTask tells endTask that the error context is closed already; otherwise it
		// would be ended twice.
		context.currentTask = nullptr;
		return false;
	}
	context.currentTask = AutoPtr<Task>::shared (task);
	// A dialog that hands out no sub-progress: the task runs without a level
	// of its own while the step text and the bar still move.
	context.taskProgress = ProgressHolder (context.steps->nextStep (-1.));
	if (context.taskProgress)
		context.taskProgress->setProgressText (task->getTitle ());
	return true;
}

void BatchOperation::endTask (Task* task, bool success)
{
	BatchRunContext& context = *runContext;
	context.taskProgress.reset ();
	task->setState (success ? Task::kSucceeded : Task::kFailed);
	IErrorHandler* errors = GetErrorHandler ();
	if (!success)
	{
		// Sticks for the rest of the run: a later success does not reset it, so one failed task
		// makes an uncancelled batch fail.
		result = kResultFailed;
		// A text set by the task itself takes precedence; the first recorded event is the
		// fallback.
		if (task->getErrorText ().isEmpty ())
			if (IErrorContext* current = errors->getCurrentContext ())
				if (current->countEvents () > 0)
					if (const ErrorEvent* event = current->getEvent (0))
						task->setErrorText (event->message);
	}
	if (context.currentTask)
	{
		errors->endContext ();
		context.currentTask = nullptr;
	}
}

bool BatchOperation::startNext ()
{
	// The loop repeats just for tasks that fail to start. If the first of three fails to prepare
	// and the second starts, the method returns true with the second running, and the third is
	// started from onCompletion.
	while (Task* task = nextTask ())
	{
		BatchRunContext& context = *runContext;
		// The task may leave the batch while it runs; it stays for the step.
		AutoPtr<Task> running (AutoPtr<Task>::shared (task));
		if (!beginTask (task))
		{
			endTask (task, false);
			continue;
		}
		context.taskOperation = task->runAsync ();
		if (!context.taskOperation)
		{
			endTask (task, false);
			continue;
		}
		IProgressSink* progress = context.taskProgress.get ();
		// A negative value flagged as unknown, since nothing is known yet about how far the task
		// has come.
		if (progress)
			progress->updateProgress ({-1., ProgressState::kValueUnknown});
		// A local reference, because the call to setCompletionHandler may end the whole run and
		// clear the context. For the same reason the context is not used after that call.
		AutoPtr<IAsyncOperation> operation (context.taskOperation);
		operation->setAttachedObject (progress);
		// An operation that is final already calls back at once: the next
		// task starts from inside this call.
		operation->setCompletionHandler (this);
		return true;
	}
	return false;
}

void BatchOperation::onCompletion (IAsyncOperation* operation)
{
	AutoPtr<BatchOperation> self (AutoPtr<BatchOperation>::shared (this));
	AutoPtr<BatchRunContext> context (runContext);
	// Only the running task's operation moves the run on: a task operation
	// that ends a second time, or after the run, is not heard again.
	if (!context || operation == nullptr || operation != context->taskOperation.get ())
		return;
	if (context->currentTask)
	{
		// Detached before endTask releases the task's progress, so that the operation does not
		// keep pointing to it.
		context->taskOperation->setAttachedObject (nullptr);
		AutoPtr<Task> task (context->currentTask);
		endTask (task, operation->getState () == IAsyncOperation::kCompleted);
	}
	// Cleared before startNext, which stores the next operation in the same field; clearing it
	// afterwards would lose that one, and its completion would be ignored.
	context->taskOperation = nullptr;
	if (!startNext ())
		finish ();
}

bool BatchOperation::finish ()
{
	AutoPtr<BatchOperation> self (AutoPtr<BatchOperation>::shared (this));
	AutoPtr<BatchRunContext> context (runContext);
	if (!context)
		return result == kResultOk;
	IProgressSink* progress = context->progress;

	// Called while the main progress is still open, and before the outcome is settled.
	onFinish (progress, progress && progress->isCanceled ());
	context->mainProgress.reset ();
	// Asked anew after onFinish, since the user can cancel up to that point. Cancelling through
	// the dialog and through the operation count alike.
	bool canceled = (progress && progress->isCanceled ()) ||
	                (context->operation && context->operation->getState () == IAsyncOperation::kCanceled);
	if (!canceled)
	{
		for (Object* object : tasks.getNodes ())
			static_cast<Task*> (object)->onBatchCompleted ();
		onCompleted (result == kResultOk);
	}
	else
	{
		// Cancelling outweighs failure: a run with a failed task that is then cancelled ends as
		// aborted.
		result = kResultAborted;
		for (Object* object : tasks.getNodes ())
			static_cast<Task*> (object)->onBatchCanceled ();
		onCanceled ();
	}

	// runContext is still set while the caller's handler runs in here, so a runAsync called from
	// that handler is refused.
	endOperation (result == kResultOk        ? IAsyncOperation::kCompleted
	              : result == kResultAborted ? IAsyncOperation::kCanceled
	                                         : IAsyncOperation::kFailed);

	if (AutoPtr<IProgressDisplay> display = queryAs<IProgressDisplay> (progress))
		display->endDisplay ();
	if (AutoPtr<IProgressDialogControl> dialog = queryAs<IProgressDialogControl> (progress))
		dialog->setLevels (1, -1);
	// Clears the field if it still holds this run's context, so that another context would be left
	// in place.
	if (runContext == context)
		runContext = nullptr;
	return result == kResultOk;
}

void BatchOperation::failStart ()
{
	// Ends a run that has not reached its tasks: the operation fails, but neither the tasks nor
	// onFinish and onCompleted are called. The local references outlast what the caller's handler
	// may release.
	AutoPtr<BatchOperation> self (AutoPtr<BatchOperation>::shared (this));
	AutoPtr<BatchRunContext> context (runContext);
	result = kResultFailed;
	endOperation (IAsyncOperation::kFailed);
	if (runContext == context)
		runContext = nullptr;
}

void BatchOperation::endOperation (int32_t state)
{
	if (!runContext || !runContext->operation)
		return;
	AutoPtr<BatchAsyncOperation> operation (runContext->operation);
	// The result goes in before the state, because setting the state calls the handler, which can
	// then already read the batch from the operation.
	operation->setResult (Variant (static_cast<IContainer*> (this), true));
	// Calls the caller's handler, unless the caller cancelled and heard it then.
	operation->setState (state);
}
