#pragma once
// The operation of a batch run: an AsyncOperation whose cancel also asks the
// running task to stop.

#include "core/object/AsyncOperation.h"

class BatchRunContext;

class BatchAsyncOperation: public AsyncOperation
{
public:
	DECLARE_CLASS (BatchAsyncOperation, AsyncOperation)

	BatchAsyncOperation () = default;

	/** Canceled (4) with the caller's handler called, as for every operation;
	    then the run's current task is asked to cancel. An operation that has
	    completed or failed already stays as it is. */
	void cancel () override;

	/** The run it belongs to; not held (the run holds the operation). */
	void setContext (BatchRunContext* value) { context = value; }
	BatchRunContext* getContext () const { return context; }

private:
	BatchRunContext* context = nullptr;
};
