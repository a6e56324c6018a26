#pragma once
// Tasks that succeed, fail or end later in every way, a batch that records
// its own calls, and a completion handler that notes when it runs.

#include "app/BatchOperation.h"

#include "app/progress/RecordingDialog.h"
#include "core/object/ErrorReporting.h"
#include "platform/system/SignalHandler.h"

#include <string>
#include <vector>

namespace AppTest {

/** What the tasks and the batch did, in order. */
using Journal = std::vector<std::string>;

class TestTask: public BatchOperation::Task
{
public:
	enum Mode
	{
		kSucceed,
		kFail,          ///< run answers false
		kFailWithError, ///< run reports "disk full", then answers false
		kPrepareFalse,
		kNoOperation,   ///< runAsync answers null
		kLater,         ///< completes at the next pump
		kLaterFails,    ///< ends failed (3) at the next pump
		kLaterCancels,  ///< ends canceled (4) at the next pump
		kCompleteTwice, ///< completed, then failed, in one pump
		kUntilCanceled  ///< ends canceled (4) at the pump after its cancel
	};

	TestTask (const char* name, Mode mode, Journal& journal)
	: name (name),
	  mode (mode),
	  journal (journal)
	{
		title = name;
	}

	int cancels = 0;
	int completedCalls = 0;
	int canceledCalls = 0;

	String getTitle () const override { return title; }
	bool prepare () override { return mode != kPrepareFalse; }
	bool run (IProgressSink*) override
	{
		journal.push_back ("run " + name);
		if (mode == kFailWithError)
			reportError ("disk full", 28);
		return mode == kSucceed;
	}
	IAsyncOperation* runAsync () override
	{
		switch (mode)
		{
		case kNoOperation:
			return nullptr;
		case kLater:
		case kLaterFails:
		case kLaterCancels:
		case kCompleteTwice:
		case kUntilCanceled:
		{
			journal.push_back ("run " + name);
			auto* operation = new AsyncOperation;
			if (mode == kLater || mode == kCompleteTwice)
				operation->postState (IAsyncOperation::kCompleted);
			if (mode == kLaterFails || mode == kCompleteTwice)
				operation->postState (IAsyncOperation::kFailed);
			if (mode == kLaterCancels)
				operation->postState (IAsyncOperation::kCanceled);
			// Not held: the run holds it while the task runs.
			pending = operation;
			return operation->asOperation ();
		}
		default:
			return Task::runAsync ();
		}
	}
	void cancel () override
	{
		journal.push_back ("cancel " + name);
		cancels++;
		if (mode == kUntilCanceled && pending && pending->getState () < IAsyncOperation::kCompleted)
			pending->postState (IAsyncOperation::kCanceled);
	}
	void onBatchCompleted () override
	{
		completedCalls++;
		pending = nullptr;
	}
	void onBatchCanceled () override
	{
		canceledCalls++;
		pending = nullptr;
	}

private:
	std::string name;
	Mode mode;
	Journal& journal;
	AsyncOperation* pending = nullptr;
};

class TestBatch: public BatchOperation
{
public:
	explicit TestBatch (Journal& journal, bool* destroyed = nullptr)
	: journal (journal),
	  destroyed (destroyed)
	{}

	bool prepareAnswer = true;
	int canceledCalls = 0;
	int completedCalls = 0;
	bool completedSuccess = false;
	/** The dialog of the last run, as onFinish got it. */
	AutoPtr<IProgressSink> dialog;

	TestTask* add (const char* name, TestTask::Mode mode)
	{
		auto* task = new TestTask (name, mode, journal);
		addTask (task);
		return task;
	}
	TestTask* task (int32_t index) const { return static_cast<TestTask*> (getTask (index)); }

	bool prepare () override { return prepareAnswer; }
	void onCanceled () override
	{
		journal.push_back ("onCanceled");
		canceledCalls++;
	}
	void onCompleted (bool success) override
	{
		journal.push_back (success ? "onCompleted(true)" : "onCompleted(false)");
		completedCalls++;
		completedSuccess = success;
	}
	void onFinish (IProgressSink* progress, bool canceled) override
	{
		journal.push_back (canceled ? "onFinish(canceled)" : "onFinish");
		dialog = AutoPtr<IProgressSink>::shared (progress);
	}

protected:
	~TestBatch () override
	{
		if (destroyed)
			*destroyed = true;
	}

private:
	Journal& journal;
	bool* destroyed;
};

/** Counts its calls and notes them in the dialog's log, when it has one. */
class Handler: public RefCounted,
			   public IAsyncCompletionHandler
{
public:
	int calls = 0;
	int32_t state = -1;
	/** The result's object when the handler ran (not held). */
	IUnknown* resultObject = nullptr;
	AutoPtr<IProgressRecorder> dialog;

	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, IAsyncCompletionHandler> (this, iid, object);
	}
	DELEGATE_REFCOUNT (RefCounted)

	void onCompletion (IAsyncOperation* operation) override
	{
		calls++;
		state = operation->getState ();
		resultObject = operation->getResult ().getObject ();
		if (dialog)
			dialog->addNote ("handler");
	}
};

/** Delivers what is posted now, and what that posts, until nothing is left. */
inline void pumpAll ()
{
	for (int pass = 0; pass < 100 && GetSignalHandler ()->processPending () > 0; pass++)
		;
}

inline void pumpOnce ()
{
	GetSignalHandler ()->processPending ();
}

} // namespace AppTest
