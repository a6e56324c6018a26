/*
 * An operation carries a state, a result and one completion handler, which it calls when the state
 * changes to kCompleted or beyond, or on cancelling. The state is set directly or through a posted
 * message that notify turns into setState. AsyncCompletion is both an operation and a handler: it
 * passes another operation's completion to a user's handler, then completes with the same result.
 * Promise owns one reference to an operation and makes a failed one when given null.
 */
#include "core/object/AsyncOperation.h"
#include "core/object/Message.h"

#include <cmath>

DEFINE_CLASS_HIDDEN (AsyncOperation, Object, "AsyncOperation");

AsyncOperation::~AsyncOperation ()
{
	cancelSignals ();
	if (attached)
		attached->release ();
	if (handler)
		handler->release ();
	result.clear ();
}

tresult AsyncOperation::queryInterface (UIDRef iid, void** object)
{
	if (object && (iid == IAsyncOperation::kIID || iid == IAsyncOperation::kAltIID))
	{
		*object = static_cast<IAsyncOperation*> (this);
		retain ();
		return kResultOk;
	}
	return Object::queryInterface (iid, object);
}

Object* AsyncOperation::clone () const
{
	auto* copy = new AsyncOperation;
	copy->state = state;
	copy->result = result;
	// The handler is shared with one more reference, not installed: installing
	// it on a final state would call it, and it has heard this state already.
	copy->handler = handler;
	if (handler)
		handler->retain ();
	// Adds a reference for the copy, so that both operations can release the attached object on
	// their own.
	copy->setAttachedObject (attached);
	return copy;
}

void AsyncOperation::callHandler ()
{
	if (handler == nullptr)
		return;
	// The handler may drop the last references of this operation and of
	// itself; both stay alive until the call returns.
	AutoPtr<AsyncOperation> self (this);
	// AutoPtr takes over a reference without adding one, so each guard needs its own retain. The
	// handler's guard ends first, while the operation still exists.
	retain ();
	AutoPtr<IAsyncCompletionHandler> call (handler);
	handler->retain ();
	call->onCompletion (this);
}

void AsyncOperation::setState (int32_t newState)
{
	// Setting the current state again does not call the handler, but a change from one state at or
	// above kCompleted to another does.
	if (newState == state)
		return;
	state = newState;
	if (state >= kCompleted)
		callHandler ();
}

void AsyncOperation::cancel ()
{
	if (state == kCanceled)
		return;
	state = kCanceled;
	// Called without comparing the state to kCompleted, unlike in setState.
	callHandler ();
}

void AsyncOperation::setCompletionHandler (IAsyncCompletionHandler* newHandler)
{
	// Retaining the new handler before releasing the old keeps it alive when both are the same
	// object.
	if (newHandler)
		newHandler->retain ();
	if (handler)
		handler->release ();
	handler = newHandler;
	// A handler installed after completion is called at once, so it does not matter whether the
	// operation or the installation comes first.
	if (state >= kCompleted)
		callHandler ();
}

void AsyncOperation::setAttachedObject (IUnknown* object)
{
	if (object)
		object->retain ();
	if (attached)
		attached->release ();
	attached = object;
}

IUnknown* AsyncOperation::getAttachedObject () const
{
	// The operation's own object wins. Otherwise a handler that is itself an operation, such as
	// AsyncCompletion, is asked, and the search can go on along a chain of them. No reference is
	// added for the caller.
	if (attached)
		return attached;
	void* found = nullptr;
	if (handler == nullptr || handler->queryInterface (IAsyncOperation::kIID, &found) != kResultOk || !found)
		return nullptr;
	AutoPtr<IAsyncOperation> inner (static_cast<IAsyncOperation*> (found));
	return inner->getAttachedObject ();
}

void AsyncOperation::postState (int32_t newState)
{
	// The message holds the operation until it is delivered.
	auto* message = new Message ("setState", Variant (int64_t (newState)), Variant (asObject ()));
	message->post (asObserver (), -1);
}

void AsyncOperation::notify (ISubject* subject, IMessage& message)
{
	if (messageIdDiffers (message, "setState"))
		return;
	const Variant& argument = message.getArg (0);
	int32_t newState = 0;
	if (argument.isInt ())
		newState =
			argument.getInt () >= INT32_MIN && argument.getInt () <= INT32_MAX ? int32_t (argument.getInt ()) : 0;
	else if (argument.isFloat ())
	{
		// Truncation comes before the range check, so 2.9 gives state 2. NaN fails both
		// comparisons and gives 0, as do values out of range and arguments that are not numbers.
		double value = std::trunc (argument.getFloat ());
		newState = value >= INT32_MIN && value <= INT32_MAX ? int32_t (value) : 0;
	}
	setState (newState);
}

AsyncOperation* AsyncOperation::createWithResult (const Variant& value, bool deferred)
{
	auto* operation = new AsyncOperation;
	// Stored before the state changes, so that whoever learns of the completion finds the result
	// in place.
	operation->setResult (value);
	if (deferred)
		operation->postState (kCompleted);
	else
		operation->setState (kCompleted);
	return operation;
}

//------------------------------------------------------------------------------------------------

AsyncCompletion::AsyncCompletion (IAsyncOperation* source, IAsyncCompletionHandler* userHandler)
: source (source),
  userHandler (userHandler)
{
	if (source)
		source->retain ();
	if (userHandler)
		userHandler->retain ();
}

AsyncCompletion::~AsyncCompletion ()
{
	if (userHandler)
		userHandler->release ();
	if (source)
		source->release ();
}

tresult AsyncCompletion::queryInterface (UIDRef iid, void** object)
{
	if (object && iid == IAsyncCompletionHandler::kIID)
	{
		*object = static_cast<IAsyncCompletionHandler*> (this);
		retain ();
		return kResultOk;
	}
	return AsyncOperation::queryInterface (iid, object);
}

void AsyncCompletion::onCompletion (IAsyncOperation* operation)
{
	// The user's handler or the release of the source may drop the last other reference to this
	// object, which is still used afterwards.
	AutoPtr<AsyncCompletion> self (this);
	retain ();
	setState (kStarted);
	if (userHandler && operation)
		userHandler->onCompletion (operation);
	// The result is copied after the user's handler has run and before kCompleted is set, because
	// that change calls this object's own handler, which may read it.
	if (operation)
		setResult (operation->getResult ());
	setState (kCompleted);
	if (source)
	{
		// The member is cleared before the release, so nothing that the release sets off can
		// release the source a second time.
		IAsyncOperation* done = source;
		source = nullptr;
		done->release ();
	}
}

void AsyncCompletion::cancel ()
{
	// Its own state stays as it is; it changes when the source reports back through onCompletion.
	// Once the source has been dropped, cancelling does nothing.
	if (source)
		source->cancel ();
}

//------------------------------------------------------------------------------------------------

Promise::Promise (IAsyncOperation* given)
: operation (given)
{
	if (operation == nullptr)
	{
		auto* failed = new AsyncOperation;
		failed->setState (IAsyncOperation::kFailed);
		operation = failed->asOperation ();
	}
}

Promise::Promise (const Promise& other)
: operation (other.operation)
{
	operation->retain ();
}

Promise& Promise::operator= (const Promise& other)
{
	// Retaining first keeps the operation alive when a promise is assigned to itself or to one
	// that shares its operation.
	other.operation->retain ();
	operation->release ();
	operation = other.operation;
	return *this;
}

Promise::~Promise ()
{
	operation->release ();
}
