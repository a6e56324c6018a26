#pragma once
// Runs a list of tasks one after the other under one progress dialog: counts
// the tasks ("File %(1) of %(2)" by default), gives each its own sub-progress
// and its own error context, lets the user cancel, records for each task
// whether it succeeded, failed or was skipped, and reports the whole run as
// one asynchronous operation. The run moves to the next task from the
// completion of the previous task's operation, on the thread that ends it.
//
//     AutoPtr<BatchOperation> batch (new BatchOperation);
//     batch->addTask (new CopyTask (from, to));
//     Promise run (batch->runAsync ("Copying", nullptr));
//     run->setCompletionHandler (handler); // final state; the batch as result

#include "platform/gui/Progress.h"

#include "core/object/AsyncOperation.h"
#include "core/object/Container.h"
#include "core/object/ObjectList.h"
#include "storage/Url.h"

class BatchRunContext;

class BatchOperation: public RefCounted,
					  public IAsyncCompletionHandler,
					  public IContainer
{
public:
	/** One unit of work of a batch. */
	class Task: public Object
	{
	public:
		DECLARE_CLASS (Task, Object)

		enum State : int32_t
		{
			kPending = 0,
			kSucceeded = 1,
			kFailed = 2,
			kSkipped = 3 ///< set from outside a run: the run passes the task over
		};

		const Url& getSource () const { return source; }
		void setSource (const Url& url) { source = url; }
		const Url& getDestination () const { return destination; }
		void setDestination (const Url& url) { destination = url; }
		int32_t getState () const { return state; }
		void setState (int32_t value) { state = value; }
		const String& getTitleText () const { return title; }
		void setTitle (const String& text) { title = text; }
		const String& getErrorText () const { return errorText; }
		void setErrorText (const String& text) { errorText = text; }
		bool showsProgress () const { return progressShown; }
		void setShowsProgress (bool state) { progressShown = state; }

		/** The text the progress dialog shows while the task runs; empty here. */
		virtual String getTitle () const { return String (); }
		/** Called inside the task's error context before it runs; false fails
		    the task without running it. */
		virtual bool prepare () { return true; }
		/** The synchronous work, reporting into the progress (may be null);
		    true is success. False here. */
		virtual bool run (IProgressSink* progress) { return false; }
		/** Starts the work (one reference), or null. Here: run without
		    progress, then an operation already completed (2) or failed (3). */
		virtual IAsyncOperation* runAsync ();
		/** Asked to stop the running work. Nothing here. */
		virtual void cancel () {}
		/** For every task, in order, when a run ends without being cancelled. */
		virtual void onBatchCompleted () {}
		/** For every task, in order, when a run ends cancelled. */
		virtual void onBatchCanceled () {}

		/** The format with "%(1)" replaced by the source's file name and extension. */
		String formatWithSourceName (const String& format) const;

	protected:
		Url source;
		Url destination;
		int32_t state = kPending;
		String title;
		String errorText;
		bool progressShown = true;
	};

	BatchOperation ();

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (RefCounted)

	/** Appends the task; the batch takes over the caller's reference. */
	void addTask (Task* task);
	int32_t countTasks () const { return tasks.count (); }
	/** The task at the index (borrowed), or null. */
	Task* getTask (int32_t index) const;

	bool isCancelable () const { return cancelable; }
	void setCancelable (bool state) { cancelable = state; }
	bool stopsAtFailure () const { return stopAtFailure; }
	/** With it set, a run starts no task after one that failed: it ends
	    failed at once, the tasks after it left pending. Off by default. */
	void setStopsAtFailure (bool state) { stopAtFailure = state; }
	const String& getStepFormat () const { return stepFormat; }
	/** "%(1)" the task's number from 1, "%(2)" the number of tasks; empty:
	    the translated "File %(1) of %(2)". */
	void setStepFormat (const String& format) { stepFormat = format; }
	/** 0 after a run in which every started task succeeded, kResultFailed when
	    one failed, kResultAborted when the run was cancelled. */
	tresult getResult () const { return result; }
	bool isRunning () const { return runContext != nullptr; }

	/** Starts a run under a new progress dialog with the title (and the
	    attachment shown by the dialog, when given) and answers its operation
	    (one reference) at once. The operation becomes started (1) with the
	    first task and ends completed (2), failed (3) or canceled (4) with the
	    batch's IContainer as result; a run that cannot start (no dialog, a
	    failed preparation) ends failed, an empty batch completed. While a run
	    is in progress the answer is an operation that has failed already. */
	IAsyncOperation* runAsync (const String& title, IUnknown* attachment = nullptr);

	/** A task's operation has ended: records it and moves on. */
	void onCompletion (IAsyncOperation* operation) override;
	/** An iterator over the tasks in order (one reference). */
	virtual Iterator* newIterator () const;
	/** newIterator, holding the batch while it lives. */
	IIterator* newIteratorUnknown () override;
	/** Asked by prepareAsync. True here. */
	virtual bool prepare () { return true; }
	/** Asked before a run (one reference): null when prepare is false, else
	    an operation completed already. A run starts when it completes. */
	virtual IAsyncOperation* prepareAsync ();
	/** Once at the end of a cancelled run. */
	virtual void onCanceled () {}
	/** Once at the end of a run that was not cancelled. */
	virtual void onCompleted (bool success) {}
	/** First at the end of every run. */
	virtual void onFinish (IProgressSink* progress, bool canceled) {}

protected:
	~BatchOperation () override;

	bool cancelable = true;
	bool stopAtFailure = false;
	String stepFormat;
	ObjectList tasks;
	tresult result = kResultOk;

private:
	friend class BatchStartHandler;
	AutoPtr<BatchRunContext> runContext;

	void start (IAsyncOperation* preparation);
	bool begin (IProgressSink* progress);
	Task* nextTask ();
	bool beginTask (Task* task);
	void endTask (Task* task, bool success);
	bool startNext ();
	bool finish ();
	/** Ends a run that never began: failed, the batch as result. */
	void failStart ();
	void endOperation (int32_t state);
};
