#include "app/BatchRunContext.h"

#include "app/BatchAsyncOperation.h"

#include "core/object/Message.h"
#include "platform/system/ErrorHandler.h"

BatchRunContext::BatchRunContext (IProgressSink* progress)
: progress (AutoPtr<IProgressSink>::shared (progress)),
  steps (new MultiProgress (progress))
{
	addObserverTo (progress, this);
}

BatchRunContext::~BatchRunContext ()
{
	removeObserverFrom (progress, this);
	if (operation)
		operation->setContext (nullptr);
	taskProgress.reset ();
	mainProgress.reset ();
	// A task that began and never ended still has its error context open
	// inside the run's one.
	if (currentTask)
		GetErrorHandler ()->endContext ();
}

tresult BatchRunContext::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<RefCounted, IObserver> (this, iid, object);
}

void BatchRunContext::notify (ISubject* subject, IMessage& message)
{
	if (messageIdDiffers (message, "cancelButtonHit"))
		return;
	// The task may end at once and the run with it, releasing this context.
	AutoPtr<BatchRunContext> self (AutoPtr<BatchRunContext>::shared (this));
	AutoPtr<BatchOperation::Task> task (currentTask);
	if (task)
		task->cancel ();
}
