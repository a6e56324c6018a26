#pragma once
// Remote method calls: "InvokeMethod" to a peer, numbered when the caller waits
// for the answer, and "MethodResponse" completing or failing the call; the
// calls of a connection that goes away are canceled and their ids never given
// again. Also serves an incoming "InvokeMethod" on a component. Main thread only.

#include "core/object/AsyncOperation.h"
#include "core/values/String.h"
#include "devicenet/INetworkManager.h"

#include <cstdint>
#include <vector>

class MessageAttributes;
struct IObject;

/** A call waiting for its answer. */
class MethodCall: public AsyncOperation
{
public:
	MethodCall (uint32_t callId, uint32_t sourceId, uint32_t targetId)
	: callId (callId),
	  sourceId (sourceId),
	  targetId (targetId)
	{}

	uint32_t getCallId () const { return callId; }
	uint32_t getSourceId () const { return sourceId; }
	uint32_t getTargetId () const { return targetId; }

private:
	uint32_t callId;
	uint32_t sourceId;
	uint32_t targetId;
};

class MethodCallRegistry
{
public:
	static constexpr uint32_t kFirstId = 100;
	static constexpr uint32_t kGrowth = 128;

	explicit MethodCallRegistry (INetworkManager* network = nullptr);
	~MethodCallRegistry ();
	MethodCallRegistry (const MethodCallRegistry&) = delete;
	MethodCallRegistry& operator= (const MethodCallRegistry&) = delete;

	/** The process's registry, made on first use. */
	static MethodCallRegistry& instance ();
	/** The process's registry when it was made, else null. */
	static MethodCallRegistry* peek ();

	/** Sends the message's id as the method and its arguments; with wait a
	    started call (one reference), else a completed operation. Null off the
	    main thread and when the send fails. */
	IAsyncOperation* invokeMethod (uint32_t sourceId, uint32_t targetId, IMessage& message, const String& url,
	                               bool wait);
	/** Completes or fails the call the response answers and frees its id. */
	void onMethodResponse (MessageAttributes& response);
	/** Cancels the calls from the source or to the target; their ids stay taken. */
	void cancelCalls (uint32_t sourceId, uint32_t targetId);
	/** Runs the request's method on the target and answers when asked to. */
	void onInvokeMethod (IObject& target, MessageAttributes& request);

	uint32_t getCurrentCaller () const { return callers.empty () ? 0 : callers.back (); }
	uint32_t newCallId ();
	MethodCall* findCall (uint32_t callId) const;
	uint32_t getIdLimit () const { return limit; }
	int countPendingCalls () const { return int (pending.size ()); }

private:
	INetworkManager& network;
	uint32_t limit = 128;
	std::vector<uint32_t> bits = std::vector<uint32_t> (4, 0);
	std::vector<MethodCall*> pending; ///< one reference each, in call order
	std::vector<uint32_t> callers;

	void freeId (uint32_t callId);
	void removeCall (size_t index);
};
