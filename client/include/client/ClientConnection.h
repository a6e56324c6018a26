#pragma once
// The protocol client of a device root: subscribes to a device with the
// client's identity and ends the subscription, renews it when the device
// reports it lost, and hands each incoming JSON message to the component its
// "url" names.

#include "client/ProtocolClient.h"

#include "core/values/CString.h"
#include "core/values/String.h"

#include <string>
#include <vector>

class MessageAttributes;
class MessageEvent;
class Object;
struct IAsyncOperation;
struct IMessage;
struct IParameter;

class ClientConnection: public ProtocolClient
{
public:
	ClientConnection (const String& clientName, const String& clientInternalName, INetworkManager* network = nullptr,
	                  IFileTransferManager* transfers = nullptr);

	/** Sends "Subscribe" (as JM) to the server and links to it. */
	void subscribe (uint32_t serverId);
	/** Cancels the calls waiting for the device; with sendMessage unlinks and
	    sends "Unsubscribe", without it sends nothing and keeps the link. */
	void unsubscribe (bool sendMessage);

	/** A method of the device's component at url; null without a server. */
	IAsyncOperation* invokeMethod (IMessage& message, const String& url, bool wait);
	/** The same without waiting for an answer. */
	void invokeMethod (IMessage& message, const String& url);

	/** Appends a meter stream option, one blank between options. */
	void appendClientOption (const char* text);
	const CString& getClientOptions () const { return clientOptions; }
	const String& getClientIdentifier () const { return clientIdentifier; }

	/** The component a message path names; null drops the message. */
	virtual Object* findMessageTarget (const String& path) = 0;
	virtual void onSubscriptionReply (MessageAttributes&) {}
	/** Subscribes again to the same server, unless there is none; the link is
	    refreshed when on and not made anew (this runs inside onEvent). */
	virtual void onSubscriptionLost (MessageAttributes& message);

	// ProtocolClient
	int64_t now () override;
	void onMeterEvent (const ZqEventRecord&) override {}
	void onTCEvent (const ZqEventRecord&) override {}
	void onParamEvent (const ZqEventRecord&) override {}
	/** Events from anything but the subscribed server are dropped. */
	void onJsonMessage (const ZqEventRecord& record) override;
	void onBOEvent (const ZqEventRecord&) override {}
	void onDebugTextEvent (const ZqEventRecord&) override {}
	void sendSynchronize () override {}

	/** The folder of the file that keeps the device identifier (tests). */
	static void setIdentifierFolder (const std::string& folder);

protected:
	String clientType;
	String clientName;
	String clientInternalName;
	String clientDescription;
	String clientIdentifier;
	MutableCString clientOptions;

	/** The "Subscribe" message with the client's identity; from here until
	    the device's "Synchronize" comes, the values sent are noted. */
	void makeSubscribe (MessageEvent& event);

	/** The device writes its Synchronize when the Subscribe reaches it and
	    takes the values sent after that later: such a value outlives the
	    Synchronize, which would otherwise put the device's older value in
	    the mirror. Noted while a Synchronize is awaited. */
	void noteSentBeforeSynchronize (IParameter* parameter);
	bool wasSentBeforeSynchronize (IParameter* parameter) const;
	/** The awaited Synchronize was applied; later ones set every value. */
	void endSynchronizeWait ();
	/** A parameter that goes away is no longer noted. */
	void forgetSentBeforeSynchronize (IParameter* parameter);
	/** Calls waiting for this device are canceled. */
	virtual void cancelPendingCalls ();
	/** A "MethodResponse" for this device. */
	virtual void onMethodResponse (MessageAttributes& message);

private:
	bool awaitingSynchronize = false;
	std::vector<IParameter*> sentBeforeSynchronize;
};
