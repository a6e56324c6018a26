#pragma once
// Everything of one run of a batch operation, from its start until the run
// finishes: the run's error context, the progress dialog and its step
// counting, the begun progress levels, the task iterator, the task being run
// and the operations. Cancels the running task when the dialog's cancel
// button is pressed.

#include "app/BatchOperation.h"
#include "app/MultiProgress.h"

#include "core/object/ErrorReporting.h"
#include "core/object/IObserver.h"

class BatchAsyncOperation;

class BatchRunContext: public RefCounted,
					   public IObserver
{
public:
	/** Opens the run's error context; holds the progress (may be null) and
	    observes it. */
	explicit BatchRunContext (IProgressSink* progress);

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (RefCounted)

	/** "cancelButtonHit" cancels the current task; other messages are ignored. */
	void notify (ISubject* subject, IMessage& message) override;

	/** The opened error context stays current for the whole run. */
	ErrorContextScope errorScope;
	AutoPtr<IProgressSink> progress;
	AutoPtr<MultiProgress> steps;
	ProgressHolder taskProgress;
	ProgressHolder mainProgress;
	AutoPtr<Iterator> iterator;
	AutoPtr<BatchOperation::Task> currentTask;
	AutoPtr<BatchAsyncOperation> operation;
	AutoPtr<IAsyncOperation> taskOperation;

protected:
	/** Stops observing the progress, drops everything and closes the error
	    context (a task's context left open first). */
	~BatchRunContext () override;
};
