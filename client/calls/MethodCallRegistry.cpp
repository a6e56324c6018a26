/*
 * Carries method calls between this program and the device as messages. An outgoing call that
 * wants an answer gets an id and waits in the pending list until a response with that id completes
 * it or cancelCalls takes it out. An incoming call is run on its target, and the result goes back
 * under the sender's id. The list and the id bitmap have no lock; starting and canceling calls are
 * refused off the main thread.
 */
#include "client/MethodCallRegistry.h"

#include "client/MessageAttributes.h"
#include "messages/DeviceNumbers.h"

#include "core/object/IObject.h"
#include "core/object/Message.h"
#include "devicenet/ZQNet.h"
#include "platform/system/ThreadIdentity.h"

#include <cstdio>
#include <memory>

namespace {

// Set by instance and cleared by the destructor of that same object, so peek can tell whether it
// exists without making it.
MethodCallRegistry* registry = nullptr;

bool onMainThread ()
{
	return GetThreadSelfID () == GetMainThread ();
}

// Sender and receiver build the argument names here, "arg0", "arg1" and so on, so both sides
// agree. The longest int gives 14 characters, which fits with its zero.
void argumentKey (char (&key)[16], int index)
{
	std::snprintf (key, sizeof (key), "arg%d", index);
}

} // namespace

// Without a network manager of its own the registry uses the global one, which must exist by then.
MethodCallRegistry::MethodCallRegistry (INetworkManager* network)
: network (network ? *network : *ZQGetNetworkManager ())
{}

// Calls still waiting are just released: their state does not change, so nobody is told of an end.
MethodCallRegistry::~MethodCallRegistry ()
{
	for (MethodCall* call : pending)
		call->release ();
	if (registry == this)
		registry = nullptr;
}

MethodCallRegistry& MethodCallRegistry::instance ()
{
	static std::unique_ptr<MethodCallRegistry> made;
	if (registry == nullptr)
	{
		made = std::make_unique<MethodCallRegistry> ();
		registry = made.get ();
	}
	return *registry;
}

MethodCallRegistry* MethodCallRegistry::peek ()
{
	return registry;
}

// Takes the lowest free bit, so freed ids are used again. Index 37 is bit 5 of word 1. When no bit
// is free the map grows, and the index, equal to the old limit, is the first new bit.
uint32_t MethodCallRegistry::newCallId ()
{
	uint32_t index = 0;
	while (index < limit && (bits[index / 32] & (1u << (index % 32))) != 0)
		index++;
	if (index == limit)
	{
		limit += kGrowth;
		bits.resize ((limit + 31) / 32, 0);
	}
	bits[index / 32] |= 1u << (index % 32);
	return kFirstId + index;
}

void MethodCallRegistry::freeId (uint32_t callId)
{
	// The lower bound is tested first, so the subtraction cannot wrap around.
	if (callId < kFirstId || callId - kFirstId >= limit)
		return;
	uint32_t index = callId - kFirstId;
	bits[index / 32] &= ~(1u << (index % 32));
}

MethodCall* MethodCallRegistry::findCall (uint32_t callId) const
{
	for (MethodCall* call : pending)
		if (call->getCallId () == callId)
			return call;
	return nullptr;
}

// Gives up the list's reference, which may be the last one. A caller that goes on using the call
// must retain it first.
void MethodCallRegistry::removeCall (size_t index)
{
	MethodCall* call = pending[index];
	pending.erase (pending.begin () + long (index));
	call->release ();
}

IAsyncOperation* MethodCallRegistry::invokeMethod (uint32_t sourceId, uint32_t targetId, IMessage& message,
                                                   const String& url, bool wait)
{
	// Null tells the caller that nothing was started: either the thread was wrong or the send
	// failed.
	if (!onMainThread ())
		return nullptr;
	MessageAttributes request ("InvokeMethod");
	request.setUrl (url);
	request.setSourceId (int32_t (sourceId));
	request.setTargetId (int32_t (targetId));
	request.setCString ("method", message.getID ().str ());
	uint32_t callId = 0;
	// The id doubles as the request for an answer: onInvokeMethod sends no response to a message
	// without one.
	if (wait)
	{
		callId = newCallId ();
		request.setAttribute ("callid", Variant (int64_t (callId)));
	}
	int32_t count = message.getArgCount ();
	if (count > 0)
	{
		request.setAttribute ("argc", Variant (count));
		for (int32_t i = 0; i < count; i++)
		{
			char key[16];
			argumentKey (key, i);
			request.setAttribute (key, message.getArg (i), IAttributeList::kShare);
		}
	}
	MessageEvent event;
	request.serialize (event, JsonMessageEvent::kType);
	if (network.sendEvent (&event.record, false) != 0)
		return nullptr;
	// Nobody will answer, so the caller gets an operation that already has an empty result.
	if (!wait)
		return AsyncOperation::createWithResult (Variant ())->asOperation ();
	auto* call = new MethodCall (callId, sourceId, targetId);
	call->setState (IAsyncOperation::kStarted);
	// One reference is for the pending list, the other goes out with the returned operation.
	call->retain ();
	pending.push_back (call);
	return call->asOperation ();
}

void MethodCallRegistry::onMethodResponse (MessageAttributes& response)
{
	Variant value;
	response.getAttribute (value, "callid");
	int64_t callId = deviceInteger (value);
	// Checked before the id is narrowed to 32 bits, where 4294967297 would turn into 1 and match
	// another call.
	if (callId < 0 || callId > int64_t (UINT32_MAX))
		return;
	for (size_t i = 0; i < pending.size (); i++)
	{
		MethodCall* call = pending[i];
		if (call->getCallId () != uint32_t (callId))
			continue;
		// The call is taken out of the list before its state changes, because a completion handler
		// may start or cancel calls. The extra reference keeps it alive until then.
		call->retain ();
		removeCall (i);
		freeId (uint32_t (callId));
		// A call that has already ended in another way keeps its state, and the answer is dropped.
		if (call->getState () == IAsyncOperation::kStarted)
		{
			Variant failed;
			response.getAttribute (failed, "failed");
			if (deviceInteger (failed) != 0)
				call->setState (IAsyncOperation::kFailed);
			else
			{
				Variant result;
				response.getAttribute (result, "result");
				// The result is stored before the state, so whoever reacts to the completion finds
				// it there.
				call->setResult (result);
				call->setState (IAsyncOperation::kCompleted);
			}
		}
		call->release ();
		return;
	}
}

void MethodCallRegistry::cancelCalls (uint32_t sourceId, uint32_t targetId)
{
	if (!onMainThread ())
		return;
	for (size_t i = 0; i < pending.size ();)
	{
		MethodCall* call = pending[i];
		// A call is canceled if either its source or its target matches; it stays only if both
		// differ.
		if (call->getSourceId () != sourceId && call->getTargetId () != targetId)
		{
			i++;
			continue;
		}
		// Taken out first: a completion handler may call in again.
		call->retain ();
		removeCall (i);
		call->setState (IAsyncOperation::kCanceled);
		call->release ();
	}
}

void MethodCallRegistry::onInvokeMethod (IObject& target, MessageAttributes& request)
{
	MutableCString method;
	request.getCString ("method", method);
	Variant count;
	request.getAttribute (count, "argc");
	int64_t n = deviceInteger (count);
	// The count comes from the message and is brought into the range of the array: -1 becomes 0
	// and 12 becomes 8.
	if (n < 0)
		n = 0;
	if (n > 8)
		n = 8;
	Variant arguments[8];
	for (int32_t i = 0; i < int32_t (n); i++)
	{
		char key[16];
		argumentKey (key, i);
		request.getAttribute (arguments[i], key);
	}
	AutoPtr<Message> call (new Message (method, arguments, int32_t (n)));

	// Pushed for the time of the call, so the last entry is the sender being served, also when one
	// call leads to another.
	callers.push_back (uint32_t (request.getArg (0).asInt ()));
	Variant result;
	bool done = target.invokeMethod (result, *call);
	callers.pop_back ();

	Variant callId;
	if (!request.getAttribute (callId, "callid"))
		return;
	MessageAttributes response ("MethodResponse");
	// The answer goes the opposite way: the target of the request becomes the source, and its
	// source the target.
	response.setSourceId (int32_t (request.getArg (1).asInt ()));
	response.setTargetId (int32_t (request.getArg (0).asInt ()));
	response.setAttribute ("callid", Variant (deviceInteger (callId)));
	if (!done)
		response.setAttribute ("failed", Variant (int32_t (1)));
	else
		response.setAttribute ("result", result, IAttributeList::kShare);
	MessageEvent event;
	response.serialize (event, JsonMessageEvent::kType);
	network.sendEvent (&event.record, false);
}
