/*
 * Drives asynchronous operations from state to state and checks who is told, how often and on
 * which thread. A CountingHandler installed on an operation records what it sees, and the tests
 * compare plain numbers: 0 for a new operation, 1 for kStarted, 2 for kCompleted, 3 for kFailed
 * and 4 after cancel. Deferred results and posted states wait in the queue of the signal handler
 * until processPending runs, so the tests pump it by hand. An AsyncCompletion is chained behind a
 * source operation by installing its handler there.
 */
#include "core/object/AsyncOperation.h"
#include "core/object/Message.h"
#include "platform/system/SignalHandler.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

/** Counts its calls and remembers the states it saw. */
class CountingHandler: public RefCounted,
					   public IAsyncCompletionHandler
{
public:
	std::vector<int32_t> states;
	std::vector<std::thread::id> threads;

	tresult queryInterface (UIDRef iid, void** object) override
	{
		QUERY_INTERFACE (IAsyncCompletionHandler)
		return RefCounted::queryInterface (iid, object);
	}
	// One count serves both bases: retain and release of the interface go to RefCounted, so
	// getRefCount also shows the references that operations hold.
	DELEGATE_REFCOUNT (RefCounted)
	void onCompletion (IAsyncOperation* operation) override
	{
		states.push_back (operation->getState ());
		threads.push_back (std::this_thread::get_id ());
	}
};

using States = std::vector<int32_t>;

class Async: public ::testing::Test
{
protected:
	// The queue outlives a single test. Emptying it on both sides keeps a message left by one test
	// from being delivered in another.
	void SetUp () override { GetSignalHandler ()->processPending (); }
	void TearDown () override { GetSignalHandler ()->processPending (); }
};

} // namespace

TEST_F (Async, TheHandlerRunsForEachNewFinalState)
{
	AutoPtr<AsyncOperation> operation (new AsyncOperation);
	AutoPtr<CountingHandler> handler (new CountingHandler);
	operation->setCompletionHandler (handler);
	operation->setState (IAsyncOperation::kStarted);
	EXPECT_TRUE (handler->states.empty ());
	operation->setState (IAsyncOperation::kCompleted);
	// Setting the state it already has tells nobody. cancel still moves a completed operation on
	// from 2 to 4, and only its first call reports.
	operation->setState (IAsyncOperation::kCompleted);
	EXPECT_EQ (handler->states, (States {2}));
	operation->cancel ();
	operation->cancel ();
	EXPECT_EQ (handler->states, (States {2, 4}));
	EXPECT_EQ (operation->getState (), 4);

	AutoPtr<CountingHandler> late (new CountingHandler);
	operation->setCompletionHandler (late);
	EXPECT_EQ (late->states, (States {4})); // installed on a final operation: at once
	EXPECT_EQ (handler->getRefCount (), 1); // the old handler was released
}

TEST_F (Async, ADeferredResultArrivesAtThePump)
{
	AutoPtr<AsyncOperation> now (AsyncOperation::createWithResult (Variant (int64_t (7))));
	EXPECT_EQ (now->getState (), 2);
	EXPECT_EQ (now->getResult ().getInt (), 7);

	AutoPtr<AsyncOperation> later (AsyncOperation::createWithResult (Variant (int64_t (8)), true));
	AutoPtr<CountingHandler> handler (new CountingHandler);
	// With the state still 0, installing the handler calls nothing; the call comes during the
	// pump, once the message has set state 2.
	later->setCompletionHandler (handler);
	EXPECT_EQ (later->getState (), 0);
	EXPECT_EQ (later->getRefCount (), 2); // the posted message holds it
	GetSignalHandler ()->processPending ();
	EXPECT_EQ (later->getState (), 2);
	EXPECT_EQ (handler->states, (States {2}));
	EXPECT_EQ (later->getRefCount (), 1);
}

TEST_F (Async, AStatePostedFromAWorkerIsAppliedOnThePumpingThread)
{
	AutoPtr<AsyncOperation> operation (new AsyncOperation);
	AutoPtr<CountingHandler> handler (new CountingHandler);
	operation->setCompletionHandler (handler);
	// Joining before the check rules out a race: the post has surely happened, and the state is
	// still 0 because posting only queues it.
	std::thread worker ([&] { operation->postState (IAsyncOperation::kCompleted); });
	worker.join ();
	EXPECT_EQ (operation->getState (), 0);
	GetSignalHandler ()->processPending ();
	EXPECT_EQ (operation->getState (), 2);
	ASSERT_EQ (handler->threads.size (), 1u);
	EXPECT_EQ (handler->threads[0], std::this_thread::get_id ());
}

TEST_F (Async, SetStateMessagesTakeAnyArgument)
{
	AutoPtr<AsyncOperation> operation (new AsyncOperation);
	// The argument is turned into an integer: 3.9 loses its fraction and gives 3, 1 << 40 has 32
	// zero low bits and gives 0, and a void value gives 0 as well.
	const Variant arguments[] = {Variant (3.9), Variant (int64_t (1) << 40), Variant (), Variant (int64_t (4))};
	const int32_t states[] = {3, 0, 0, 4};
	for (int i = 0; i < 4; i++)
	{
		Message message ("setState", arguments[i]);
		operation->notify (nullptr, message);
		EXPECT_EQ (operation->getState (), states[i]);
	}
	Message other ("other", Variant (int64_t (2)));
	operation->notify (nullptr, other);
	EXPECT_EQ (operation->getState (), 4);
}

TEST_F (Async, AnOperationGoneTakesItsPendingMessagesAlong)
{
	// A message that does not hold the operation: the operation's destructor
	// must drop it, or the pump would deliver it to freed memory.
	auto* operation = new AsyncOperation;
	int32_t pending = GetSignalHandler ()->countPending ();
	(new Message ("setState", Variant (int64_t (2))))->post (operation->asObserver (), 1000);
	operation->deferSignal (new Message ("changed"));
	EXPECT_EQ (GetSignalHandler ()->countPending (), pending + 2);
	// The only reference goes here, so the destructor runs at once and both queued messages must
	// be gone from the count.
	operation->release ();
	EXPECT_EQ (GetSignalHandler ()->countPending (), pending);
}

TEST_F (Async, ACompletionEndsCompletedWithTheResultOfAFailedSource)
{
	AutoPtr<AsyncOperation> source (new AsyncOperation);
	AutoPtr<CountingHandler> user (new CountingHandler);
	AutoPtr<CountingHandler> waiter (new CountingHandler);
	AutoPtr<AsyncCompletion> completion (new AsyncCompletion (source, user));
	source->setCompletionHandler (completion->asHandler ());
	completion->setCompletionHandler (waiter);

	// The result comes first: setState calls the handlers before it returns, and whoever listens
	// should find the result in place.
	source->setResult (Variant (int64_t (-5)));
	source->setState (IAsyncOperation::kFailed);
	EXPECT_EQ (user->states, (States {3}));
	// The failure reaches the user handler as 3, but the completion itself counts as done: its own
	// state, and the one the waiter sees, is 2.
	EXPECT_EQ (completion->getState (), 2);
	EXPECT_EQ (completion->getResult ().getInt (), -5);
	EXPECT_EQ (waiter->states, (States {2}));
	source->setCompletionHandler (nullptr);
}

TEST_F (Async, CancelingACompletionCancelsItsSource)
{
	AutoPtr<AsyncOperation> source (new AsyncOperation);
	AutoPtr<AsyncCompletion> completion (new AsyncCompletion (source, nullptr));
	source->setCompletionHandler (completion->asHandler ());
	// The cancel travels to the source, whose change to 4 comes back through the handler and ends
	// the completion with 2, not 4.
	completion->cancel ();
	EXPECT_EQ (source->getState (), 4);
	EXPECT_EQ (completion->getState (), 2); // the source's completion arrived
	source->setCompletionHandler (nullptr);
}

TEST_F (Async, AttachedObjectsAreFoundThroughCompletionHandlers)
{
	AutoPtr<AsyncOperation> source (new AsyncOperation);
	AutoPtr<AsyncCompletion> completion (new AsyncCompletion (source, nullptr));
	source->setCompletionHandler (completion->asHandler ());
	AutoPtr<Object> progress (new Object);
	EXPECT_EQ (source->getAttachedObject (), nullptr);
	completion->setAttachedObject (progress->asUnknown ());
	EXPECT_EQ (progress->getRefCount (), 2);
	// The source was given no object of its own; it answers with the one attached to the
	// completion that is its handler.
	EXPECT_EQ (source->getAttachedObject (), progress->asUnknown ());
	source->setCompletionHandler (nullptr);
	completion->setAttachedObject (nullptr);
	EXPECT_EQ (progress->getRefCount (), 1);
}

TEST_F (Async, APromiseIsNeverEmpty)
{
	Promise failed (nullptr);
	EXPECT_EQ (failed->getState (), 3);
	EXPECT_TRUE (failed->getResult ().isVoid ());

	auto* operation = new AsyncOperation;
	// The promise takes over the reference from new: with its copy the count is 2, not 3, and the
	// assignment below drops it to 1.
	Promise held (operation->asOperation ());
	Promise copy (held);
	EXPECT_EQ (operation->getRefCount (), 2);
	copy = failed;
	EXPECT_EQ (operation->getRefCount (), 1);
	EXPECT_EQ (copy.get (), failed.get ());
}

TEST_F (Async, ClonesShareResultHandlerAndAttachedObject)
{
	AutoPtr<AsyncOperation> operation (new AsyncOperation);
	AutoPtr<CountingHandler> handler (new CountingHandler);
	operation->setCompletionHandler (handler);
	operation->setState (IAsyncOperation::kStarted);
	operation->setResult (Variant (int64_t (3)));
	AutoPtr<Object> copy (operation->clone ());
	auto* cloned = static_cast<AsyncOperation*> (copy.get ());
	EXPECT_EQ (cloned->getState (), 1);
	EXPECT_EQ (cloned->getResult ().getInt (), 3);
	EXPECT_EQ (handler->getRefCount (), 3);
	EXPECT_TRUE (cloned->isClass (AsyncOperation::classRecord));
}

TEST_F (Async, AClonedFinalOperationDoesNotCallTheSharedHandlerAgain)
{
	AutoPtr<AsyncOperation> operation (new AsyncOperation);
	AutoPtr<CountingHandler> handler (new CountingHandler);
	operation->setCompletionHandler (handler);
	operation->setState (IAsyncOperation::kCompleted);
	// Installing a handler on a final operation calls it at once, but cloning such an operation
	// must not, or the handler would see 2 twice.
	AutoPtr<Object> copy (operation->clone ());
	EXPECT_EQ (handler->states, (States {2}));
	EXPECT_EQ (handler->getRefCount (), 3);

	// A continuation completes once, however often its source is cloned.
	AutoPtr<AsyncOperation> source (new AsyncOperation);
	AutoPtr<CountingHandler> user (new CountingHandler);
	AutoPtr<AsyncCompletion> completion (new AsyncCompletion (source->asOperation (), user));
	AutoPtr<CountingHandler> waiter (new CountingHandler);
	completion->setCompletionHandler (waiter);
	source->setCompletionHandler (completion->asHandler ());
	source->setState (IAsyncOperation::kFailed);
	// The clone shares the completion as its handler; a second call would show up as another entry
	// in the lists below.
	AutoPtr<Object> sourceCopy (source->clone ());
	EXPECT_EQ (user->states, (States {3}));
	EXPECT_EQ (waiter->states, (States {2}));
}
