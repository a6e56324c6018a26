#include "app/BatchAsyncOperation.h"

#include "app/BatchRunContext.h"

DEFINE_CLASS_HIDDEN (BatchAsyncOperation, AsyncOperation, "BatchAsyncOperation");

void BatchAsyncOperation::cancel ()
{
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
