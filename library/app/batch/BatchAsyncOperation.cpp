#include "app/BatchAsyncOperation.h"

#include "app/BatchRunContext.h"

DEFINE_CLASS_HIDDEN (BatchAsyncOperation, AsyncOperation, "BatchAsyncOperation");

void BatchAsyncOperation::cancel ()
{
	// A run ends in exactly one final state: one that is over stays as it ended.
	if (state == kCompleted || state == kFailed)
		return;
	AutoPtr<BatchAsyncOperation> self (AutoPtr<BatchAsyncOperation>::shared (this));
	AsyncOperation::cancel ();
	// The caller's handler may have ended the run; the context is then gone.
	if (context == nullptr)
		return;
	AutoPtr<BatchRunContext> run (AutoPtr<BatchRunContext>::shared (context));
	AutoPtr<BatchOperation::Task> task (run->currentTask);
	if (task)
		task->cancel ();
}
