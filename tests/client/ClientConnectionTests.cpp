// The protocol client and the connection, over a network manager that records
// what it is given: ids on every event, the keep-alive rhythm, the recent-change
// table, subscription and the dispatch of incoming messages.

#include "client/ClientConnection.h"
#include "client/ClientRootComponent.h"
#include "client/MessageAttributes.h"
#include "client/MethodCallRegistry.h"

#include "core/object/Message.h"
#include "params/IParameter.h"
#include "params/Parameter.h"
#include "storage/Attributes.h"
#include "storage/Storage.h"
#include "core/object/Object.h"
#include "core/values/CString.h"

#include "NullNetworkManager.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

/** The network and file-transfer managers, recording every call. */
class RecordingTransfers: public NullFileTransferManager
{
public:
	int canceled = 0;
	int handed = 0;

	int32_t onEvent (EventObject*, ZqEventRecord* record) override
	{
		handed++;
		return record->type == FileStatusEvent::kType ? 5 : 0;
	}
	int32_t cancelEndpoint (int32_t, bool) override { return ++canceled, 0; }
};

class RecordingNetwork: public NullNetworkManager
{
public:
	struct Sent
	{
		uint32_t type, a, b;
		std::string bytes;
	};
	std::vector<Sent> sent;
	std::vector<std::string> links; ///< "on wasOn" per subscribeUdp
	int32_t linkResult = 0;
	int forwarded = 0;
	RecordingTransfers transfers;
	uint32_t stranger = 0;              ///< the source id that is not the server's device
	std::vector<std::string> questions; ///< "source server" per isFromServer

	bool isFromServer (int32_t source, int32_t server) override
	{
		questions.push_back (std::to_string (source) + " " + std::to_string (server));
		return uint32_t (source) != stranger;
	}
	int32_t onEvent (EventObject*, ZqEventRecord*) override { return ++forwarded, 7; }
	int32_t sendEvent (const ZqEventRecord* record, bool) override
	{
		Sent s {record->type, record->a, record->b, {}};
		if (record->type == JsonMessageEvent::kType)
		{
			auto* blob = static_cast<const BlobEvent*> (record);
			s.bytes.assign (reinterpret_cast<const char*> (blob->data), blob->length);
		}
		else
			s.bytes.assign (reinterpret_cast<const char*> (record), record->size);
		sent.push_back (s);
		return 0;
	}
	int32_t subscribeUdp (int32_t, int32_t, bool on, bool wasOn) override
	{
		links.push_back (std::string (on ? "on" : "off") + (wasOn ? " was" : ""));
		return linkResult;
	}

	int count (uint32_t type) const
	{
		int n = 0;
		for (const Sent& s : sent)
			n += s.type == type;
		return n;
	}
};

/** Remembers the ids of the messages it is notified of. */
class Target: public Object
{
public:
	std::vector<std::string> heard;
	void notify (ISubject*, IMessage& message) override { heard.push_back (message.getID ().str ()); }
};

class TestConnection: public ClientConnection
{
public:
	explicit TestConnection (RecordingNetwork& network)
	: ClientConnection (String ("Zelt Control"), String ("zelt.control"), &network, &network.transfers)
	{}

	int64_t clock = 100000;
	AutoPtr<Target> root {new Target};
	AutoPtr<Target> child {new Target};
	int lost = 0;
	std::vector<uint32_t> handled; ///< the types that reached the value and meter operations

	int64_t now () override { return clock; }
	void onParamEvent (const ZqEventRecord& record) override { handled.push_back (record.type); }
	void onMeterEvent (const ZqEventRecord& record) override { handled.push_back (record.type); }
	Object* findMessageTarget (const String& path) override
	{
		MutableCString text (path, TextEncoding::kASCII);
		if (text.isEmpty ())
			return root;
		return text == "line/ch1" ? child.get () : nullptr;
	}
	void onSubscriptionLost (MessageAttributes& message) override
	{
		lost++;
		ClientConnection::onSubscriptionLost (message);
	}
};

struct Incoming
{
	MessageEvent event;
	Incoming (const char* id, const char* url, uint32_t source, uint32_t code = CompressedJsonMessageEvent::kType)
	{
		MessageAttributes message (id);
		if (url)
			message.setUrl (String (url));
		message.setSourceId (int32_t (source));
		message.setTargetId (21);
		message.serialize (event, code);
	}
};

class ClientConnectionTest: public ::testing::Test
{
protected:
	void SetUp () override
	{
		char path[] = "/tmp/zc-identity-XXXXXX";
		folder = mkdtemp (path);
		ClientConnection::setIdentifierFolder (folder + "/settings");
	}
	void TearDown () override
	{
		ClientConnection::setIdentifierFolder ("");
		std::string command = "rm -rf '" + folder + "'";
		(void)!system (command.c_str ());
	}
	std::string folder;
	RecordingNetwork network;
};

} // namespace

TEST_F (ClientConnectionTest, KeepAliveEvery1500MsWhateverElseIsSent)
{
	TestConnection client (network);
	client.subscribe (9);
	network.sent.clear ();

	client.keepAlive ();
	ASSERT_EQ (network.count (KeepAliveEvent::kType), 1);
	for (int step = 1; step <= 15; step++)
	{
		client.clock += 100;
		ParamValueEvent value {};
		value.type = ParamValueEvent::kType;
		value.size = sizeof (value);
		client.send (value);
		if (step == 14)
		{
			client.clock -= 1; // 1499 ms after the first keep-alive
			client.keepAlive ();
			EXPECT_EQ (network.count (KeepAliveEvent::kType), 1);
			client.clock += 1;
		}
	}
	client.keepAlive (); // 1500 ms
	EXPECT_EQ (network.count (KeepAliveEvent::kType), 2);
	for (const auto& s : network.sent)
	{
		EXPECT_EQ (s.a, 21u);
		EXPECT_EQ (s.b, 9u);
	}
}

TEST_F (ClientConnectionTest, RecentChangeTable)
{
	TestConnection client (network);
	IParameter* p[66];
	for (int i = 0; i < 66; i++)
		p[i] = reinterpret_cast<IParameter*> (uintptr_t (0x1000 + 16 * i));

	for (int i = 0; i < 65; i++)
		client.noteRecentChange (p[i]);
	EXPECT_EQ (client.countRecentChanges (), 64);
	EXPECT_FALSE (client.wasChangedRecently (p[0], 1000));
	EXPECT_TRUE (client.wasChangedRecently (p[1], 1000));
	EXPECT_TRUE (client.wasChangedRecently (p[64], 1000));

	client.clearRecentChanges ();
	client.noteRecentChange (p[0]);
	client.clock += 500;
	client.noteRecentChange (p[1]);
	client.noteRecentChange (p[0]); // moves to the end with the new time
	EXPECT_EQ (client.countRecentChanges (), 2);
	client.clock += 999;
	EXPECT_TRUE (client.wasChangedRecently (p[0], 1000));
	EXPECT_TRUE (client.wasChangedRecently (p[1], 1000));
	client.clock += 1;
	EXPECT_FALSE (client.wasChangedRecently (p[0], 1000));
	EXPECT_FALSE (client.wasChangedRecently (p[65], 1000));

	client.forgetRecentChange (p[1]);
	EXPECT_EQ (client.countRecentChanges (), 1);

	// Noted again, a parameter moves to the end: the one noted between goes first.
	client.clearRecentChanges ();
	client.noteRecentChange (p[0]);
	client.noteRecentChange (p[1]);
	client.noteRecentChange (p[0]);
	for (int i = 2; i < 65; i++)
		client.noteRecentChange (p[i]);
	EXPECT_EQ (client.countRecentChanges (), 64);
	EXPECT_FALSE (client.wasChangedRecently (p[1], 1000));
	EXPECT_TRUE (client.wasChangedRecently (p[0], 1000));
}

TEST_F (ClientConnectionTest, SubscribeCarriesTheIdentityInOrder)
{
	TestConnection client (network);
	client.subscribe (9);
	ASSERT_EQ (network.sent.size (), 1u);
	EXPECT_EQ (network.sent[0].type, JsonMessageEvent::kType);
	const std::string& json = network.sent[0].bytes;
	const char* keys[] = {"\"id\"",
	                      "\"clientName\"",
	                      "\"clientInternalName\"",
	                      "\"clientType\"",
	                      "\"clientDescription\"",
	                      "\"clientIdentifier\"",
	                      "\"clientOptions\": \"\"",
	                      "\"clientEncoding\": 23117"};
	size_t at = 0;
	for (const char* key : keys)
	{
		size_t found = json.find (key, at);
		ASSERT_NE (found, std::string::npos) << key << " in " << json;
		at = found;
	}
	EXPECT_NE (json.find ("\"Subscribe\""), std::string::npos);
	EXPECT_EQ (network.links, std::vector<std::string> {"on"});
	EXPECT_TRUE (client.isLinked ());

	// The identifier is kept in the settings folder: a second client sends the same.
	TestConnection second (network);
	EXPECT_EQ (MutableCString (second.getClientIdentifier (), TextEncoding::kASCII),
	           MutableCString (client.getClientIdentifier (), TextEncoding::kASCII));
	EXPECT_EQ (MutableCString (client.getClientIdentifier (), TextEncoding::kASCII).length (), 36);
}

TEST_F (ClientConnectionTest, FailedLinkLeavesTheClientUnlinked)
{
	network.linkResult = -1;
	TestConnection client (network);
	client.subscribe (9);
	EXPECT_FALSE (client.isLinked ());
	EXPECT_EQ (client.getServerId (), 9u);

	// Renewed inside onEvent, the Subscribe goes out again but no new link is
	// tried: that would take the manager's mutex under the registry's.
	network.sent.clear ();
	Incoming lost ("SubscriptionLost", "", 9);
	client.onEvent (nullptr, &lost.event.record);
	EXPECT_EQ (client.lost, 1);
	ASSERT_EQ (network.sent.size (), 1u);
	EXPECT_NE (network.sent[0].bytes.find ("\"Subscribe\""), std::string::npos);
	EXPECT_EQ (network.links, std::vector<std::string> {"on"});
}

TEST_F (ClientConnectionTest, UnsubscribeWithAndWithoutMessage)
{
	TestConnection client (network);
	client.subscribe (9);
	network.sent.clear ();
	client.unsubscribe (false);
	EXPECT_TRUE (network.sent.empty ());
	EXPECT_TRUE (client.isLinked ());
	EXPECT_EQ (client.getServerId (), 0u);
	EXPECT_EQ (network.transfers.canceled, 1);

	client.subscribe (12);
	ASSERT_EQ (network.sent.size (), 1u);
	EXPECT_EQ (network.sent[0].b, 12u);
	EXPECT_EQ (network.links.back (), "on was");

	client.unsubscribe (true);
	ASSERT_EQ (network.sent.size (), 2u);
	EXPECT_NE (network.sent[1].bytes.find ("\"Unsubscribe\""), std::string::npos);
	EXPECT_EQ (network.sent[1].b, 12u);
	EXPECT_EQ (network.links.back (), "off was");
	EXPECT_FALSE (client.isLinked ());
}

TEST_F (ClientConnectionTest, MessagesReachTheirTargetsByPathWhateverTheirSource)
{
	TestConnection client (network);
	client.subscribe (9);
	network.sent.clear ();

	Incoming sync ("Synchronize", "line/ch1", 9);
	EXPECT_EQ (client.onEvent (nullptr, &sync.event.record), 0);
	EXPECT_EQ (client.child->heard, std::vector<std::string> {"Synchronize"});
	EXPECT_TRUE (client.root->heard.empty ());

	// Another id of the same device, as parameter events may come from.
	Incoming otherSource ("Synchronize", nullptr, 33);
	client.onEvent (nullptr, &otherSource.event.record);
	EXPECT_EQ (client.root->heard, std::vector<std::string> {"Synchronize"});
	Incoming nowhere ("SubscriptionLost", "no/such", 9);
	client.onEvent (nullptr, &nowhere.event.record);
	EXPECT_EQ (client.root->heard.size (), 1u);
	EXPECT_EQ (client.lost, 0);

	Incoming lost ("SubscriptionLost", "", 9, JsonMessageEvent::kType);
	client.onEvent (nullptr, &lost.event.record);
	EXPECT_EQ (client.lost, 1);
	ASSERT_EQ (network.sent.size (), 1u);
	EXPECT_NE (network.sent[0].bytes.find ("\"Subscribe\""), std::string::npos);
	EXPECT_EQ (network.sent[0].b, 9u);
	EXPECT_EQ (network.links.back (), "on was");
}

TEST_F (ClientConnectionTest, OnlyTheServersDeviceReachesTheTreeAndTheTransfers)
{
	TestConnection client (network);
	client.subscribe (9);
	network.sent.clear ();
	network.stranger = 44;
	// From another device (44) nothing arrives; from the server's device
	// under another of its ids (33) everything does.
	for (uint32_t source : {44u, 33u})
	{
		SCOPED_TRACE (source);
		Incoming sync ("Synchronize", "line/ch1", source);
		Incoming lost ("SubscriptionLost", "", source, JsonMessageEvent::kType);
		ZqEventRecord records[] = {
			{ParamValueEvent::kType, sizeof (ParamValueEvent), source, 21},
			{ParamStringEvent::kType, sizeof (ParamStringEvent), source, 21},
			{zqTypeCode ('M', 'B'), 16, source, 21},
			{FileStatusEvent::kType, sizeof (FileStatusEvent), source, 21},
		};
		for (ZqEventRecord* record : {&sync.event.record, &lost.event.record})
			client.onEvent (nullptr, record);
		for (ZqEventRecord& record : records)
			client.onEvent (nullptr, &record);
		bool device = source == 33;
		EXPECT_EQ (client.child->heard.size (), device ? 1u : 0u);
		EXPECT_EQ (client.lost, device ? 1 : 0);
		EXPECT_EQ (client.handled.size (), device ? 3u : 0u);
		EXPECT_EQ (network.transfers.handed, device ? 1 : 0);
		EXPECT_EQ (network.questions.back (), std::to_string (source) + " 9");
	}
	// What is not the device's word goes to the network manager whoever sends it.
	ZqEventRecord keepAlive {KeepAliveEvent::kType, 16, 44, 21};
	EXPECT_EQ (client.onEvent (nullptr, &keepAlive), 7);
}

TEST_F (ClientConnectionTest, EventsSortedByType)
{
	TestConnection client (network);
	ZqEventRecord status {FileStatusEvent::kType, sizeof (FileStatusEvent), 9, 21};
	EXPECT_EQ (client.onEvent (nullptr, &status), 5);
	ZqEventRecord keepAlive {KeepAliveEvent::kType, 16, 9, 21};
	EXPECT_EQ (client.onEvent (nullptr, &keepAlive), 7);
	ZqEventRecord edit {zqTypeCode ('P', 'E'), 16, 9, 21};
	EXPECT_EQ (client.onEvent (nullptr, &edit), 7);
	EXPECT_EQ (network.forwarded, 2);
	ZqEventRecord value {ParamValueEvent::kType, sizeof (ParamValueEvent), 9, 21};
	EXPECT_EQ (client.onEvent (nullptr, &value), 0);
	EXPECT_EQ (network.forwarded, 2);
}

namespace {

/** Runs "add" on its arguments; every other method fails. */
class Calculator: public Object
{
public:
	std::vector<std::string> calls;
	uint32_t caller = 0;
	MethodCallRegistry* registry = nullptr;

	bool invokeMethod (Variant& result, IMessage& message) override
	{
		calls.push_back (std::string (message.getID ().str ()) + "/" + std::to_string (message.getArgCount ()));
		caller = registry ? registry->getCurrentCaller () : 0;
		if (message.getID () != "add")
			return false;
		int64_t sum = 0;
		for (int32_t i = 0; i < message.getArgCount (); i++)
			sum += message.getArg (i).asInt ();
		result = Variant (sum);
		return true;
	}
};

MessageAttributes responseTo (const Variant& callId, const Variant* failed, const Variant* result)
{
	MessageAttributes response ("MethodResponse");
	response.setAttribute ("callid", callId);
	if (failed)
		response.setAttribute ("failed", *failed);
	if (result)
		response.setAttribute ("result", *result);
	return response;
}

class MethodCallTest: public ::testing::Test
{
protected:
	RecordingNetwork network;
	MethodCallRegistry registry {&network};

	AutoPtr<IAsyncOperation> call (uint32_t source, uint32_t target, bool wait = true)
	{
		Message message ("add");
		return AutoPtr<IAsyncOperation> (registry.invokeMethod (source, target, message, String ("dsp"), wait));
	}
	void answer (const Variant& callId, const Variant* failed = nullptr, const Variant* result = nullptr)
	{
		MessageAttributes response = responseTo (callId, failed, result);
		registry.onMethodResponse (response);
	}
};

} // namespace

TEST_F (MethodCallTest, IdsStartAt100AreReusedAndTheirPoolGrows)
{
	auto first = call (5, 9), second = call (5, 9);
	EXPECT_EQ (static_cast<MethodCall*> (registry.findCall (100))->asOperation (), first.get ());
	ASSERT_NE (registry.findCall (101), nullptr);
	answer (Variant (int32_t (100)));
	EXPECT_EQ (first->getState (), IAsyncOperation::kCompleted);
	EXPECT_EQ (registry.newCallId (), 100u);

	for (uint32_t id = 102; id < 228; id++)
		EXPECT_EQ (registry.newCallId (), id);
	EXPECT_EQ (registry.getIdLimit (), 128u);
	EXPECT_EQ (registry.newCallId (), 228u);
	EXPECT_EQ (registry.getIdLimit (), 256u);
}

TEST_F (MethodCallTest, InvokeMethodKeysInOrder)
{
	Message withArguments ("gain", Variant (int32_t (3)), Variant (2.5), Variant (int32_t (-1)));
	AutoPtr<IAsyncOperation> waited (registry.invokeMethod (5, 9, withArguments, String ("line/ch1"), true));
	Message bare ("reset");
	AutoPtr<IAsyncOperation> quick (registry.invokeMethod (5, 9, bare, String (), false));
	ASSERT_EQ (network.sent.size (), 2u);
	EXPECT_EQ (network.sent[0].a, 5u);
	EXPECT_EQ (network.sent[0].b, 9u);

	const std::string& json = network.sent[0].bytes;
	size_t at = 0;
	for (const char* key : {"\"id\": \"InvokeMethod\"", "\"url\": \"line/ch1\"", "\"method\": \"gain\"",
	                        "\"callid\": 100", "\"argc\": 3", "\"arg0\": 3", "\"arg1\": 2.5", "\"arg2\": -1"})
	{
		size_t found = json.find (key, at);
		ASSERT_NE (found, std::string::npos) << key << " in " << json;
		at = found;
	}
	EXPECT_EQ (waited->getState (), IAsyncOperation::kStarted);

	const std::string& plain = network.sent[1].bytes;
	EXPECT_EQ (plain.find ("argc"), std::string::npos) << plain;
	EXPECT_EQ (plain.find ("callid"), std::string::npos) << plain;
	EXPECT_EQ (quick->getState (), IAsyncOperation::kCompleted);
	EXPECT_EQ (registry.countPendingCalls (), 1);
}

TEST_F (MethodCallTest, ResponsesCompleteFailOrAreIgnored)
{
	auto a = call (5, 9), b = call (5, 9), c = call (5, 9);
	Variant two (int32_t (2)), zero (int32_t (0)), seven (int32_t (7));
	// Unknown, negative, huge and missing ids change nothing.
	answer (Variant (int32_t (555)));
	answer (Variant (int32_t (-100)));
	answer (Variant (1e300));
	answer (Variant ());
	EXPECT_EQ (registry.countPendingCalls (), 3);

	answer (Variant (100.0), &zero, &seven);
	EXPECT_EQ (a->getState (), IAsyncOperation::kCompleted);
	EXPECT_EQ (a->getResult ().asInt (), 7);
	answer (Variant (int32_t (101)), &two, &seven);
	EXPECT_EQ (b->getState (), IAsyncOperation::kFailed);
	EXPECT_TRUE (b->getResult ().isVoid ());
	answer (Variant (int32_t (101)), nullptr, &seven); // answered already
	EXPECT_EQ (b->getState (), IAsyncOperation::kFailed);
	EXPECT_EQ (c->getState (), IAsyncOperation::kStarted);
}

TEST_F (MethodCallTest, CancelingKeepsTheIdTaken)
{
	auto from5 = call (5, 7), to9 = call (6, 9), other = call (8, 10);
	registry.cancelCalls (5, 9);
	EXPECT_EQ (from5->getState (), IAsyncOperation::kCanceled);
	EXPECT_EQ (to9->getState (), IAsyncOperation::kCanceled);
	EXPECT_EQ (other->getState (), IAsyncOperation::kStarted);
	EXPECT_EQ (registry.countPendingCalls (), 1);

	Variant seven (int32_t (7));
	answer (Variant (int32_t (100)), nullptr, &seven);
	EXPECT_EQ (from5->getState (), IAsyncOperation::kCanceled);
	EXPECT_EQ (registry.newCallId (), 103u);
}

TEST_F (MethodCallTest, OffTheMainThreadNothingHappens)
{
	auto pendingCall = call (5, 9);
	IAsyncOperation* fromThread = reinterpret_cast<IAsyncOperation*> (1);
	std::thread worker ([&] {
		Message message ("add");
		fromThread = registry.invokeMethod (5, 9, message, String (), true);
		registry.cancelCalls (5, 9);
	});
	worker.join ();
	EXPECT_EQ (fromThread, nullptr);
	EXPECT_EQ (pendingCall->getState (), IAsyncOperation::kStarted);
}

TEST_F (MethodCallTest, ServingRunsTheMethodAndAnswersWhenAsked)
{
	AutoPtr<Calculator> target (new Calculator);
	target->registry = &registry;

	MessageAttributes request ("InvokeMethod");
	request.setSourceId (40);
	request.setTargetId (41);
	request.setCString ("method", "add");
	request.setAttribute ("argc", Variant (int32_t (10)));
	for (int i = 0; i < 10; i++)
		request.setAttribute (MutableCString ("arg").append (std::to_string (i).c_str ()), Variant (int32_t (1)));
	registry.onInvokeMethod (*target, request);
	EXPECT_EQ (target->calls, std::vector<std::string> {"add/8"});
	EXPECT_EQ (target->caller, 40u);
	EXPECT_EQ (registry.getCurrentCaller (), 0u);
	EXPECT_TRUE (network.sent.empty ());

	request.setAttribute ("callid", Variant (int32_t (123)));
	registry.onInvokeMethod (*target, request);
	request.setCString ("method", "explode");
	registry.onInvokeMethod (*target, request);
	ASSERT_EQ (network.sent.size (), 2u);
	EXPECT_EQ (network.sent[0].a, 41u);
	EXPECT_EQ (network.sent[0].b, 40u);
	EXPECT_NE (network.sent[0].bytes.find ("\"callid\": 123"), std::string::npos);
	EXPECT_NE (network.sent[0].bytes.find ("\"result\": 8"), std::string::npos) << network.sent[0].bytes;
	EXPECT_NE (network.sent[1].bytes.find ("\"failed\": 1"), std::string::npos);
}

TEST_F (ClientConnectionTest, IncomingInvokeMethodRunsNothing)
{
	TestConnection client (network);
	client.subscribe (9);
	AutoPtr<Calculator> calculator (new Calculator);
	Incoming request ("InvokeMethod", "", 9);
	client.onEvent (nullptr, &request.event.record);
	EXPECT_TRUE (calculator->calls.empty ());
	EXPECT_EQ (client.root->heard, std::vector<std::string> {"InvokeMethod"});
}

namespace {

class CountingRoot: public ClientRootComponent
{
public:
	CountingRoot (RecordingNetwork& network)
	: ClientRootComponent (String (), &network, &network.transfers)
	{}
	int transferred = 0;
	std::string lastPath; ///< as the hook got it, UTF-8
	int64_t clock = 100000;
	int64_t now () override { return clock; }
	void onParamTransferred (const String& path, IParameter*, bool outgoing) override
	{
		transferred += outgoing;
		lastPath = MutableCString (path, TextEncoding::kUTF8).str ();
	}
};

/** Where a field lies in its record (the records are not standard-layout,
    so offsetof is not for them). */
template<class Record, class Field>
size_t offsetIn (Field Record::*field)
{
	static const Record probe {};
	return size_t (reinterpret_cast<const char*> (&(probe.*field)) - reinterpret_cast<const char*> (&probe));
}

/** A colour parameter that does not answer the colour interface. */
class BareColour: public Parameter
{
public:
	BareColour ()
	: Parameter ("tint")
	{}
	int32_t getType () const override { return kColor; }
};

/** Root "", Speaker/line/ch1 below it, remote all the way; "local" is a plain component. */
class RootTest: public ClientConnectionTest
{
protected:
	void SetUp () override
	{
		ClientConnectionTest::SetUp ();
		root = AutoPtr<CountingRoot> (new CountingRoot (network));
		auto* speaker = new RemoteComponent (String ("Speaker"));
		auto* line = new RemoteComponent (String ("line"));
		ch1 = new RemoteComponent (String ("ch1"));
		root->addComponent (speaker);
		speaker->addComponent (line);
		line->addComponent (ch1);
		local = new Component (String ("local"));
		line->addComponent (local);
		root->subscribe (9);
		network.sent.clear ();
	}
	void TearDown () override
	{
		root = nullptr;
		ClientConnectionTest::TearDown ();
	}
	IParameter* floatParam (Component& owner, const char* name, uint32_t flags)
	{
		IParameter* param = owner.getParams ().addFloat (name, 0, -80, 10);
		param->setFlag (flags, true);
		return param;
	}
	std::string hex (const std::string& bytes, size_t from, size_t count)
	{
		std::string out;
		char text[4];
		for (size_t i = from; i < from + count && i < bytes.size (); i++)
		{
			std::snprintf (text, sizeof (text), "%02x ", uint8_t (bytes[i]));
			out += text;
		}
		return out;
	}

	AutoPtr<CountingRoot> root;
	RemoteComponent* ch1 = nullptr;
	Component* local = nullptr;
};

} // namespace

TEST_F (RootTest, ValueChangesGoOutWithThePath)
{
	IParameter* volume = floatParam (*ch1, "volume", IParameter::kPublic);
	volume->setValue (Variant (-10.0), false);
	volume->setValue (Variant (0.0), true);
	ASSERT_EQ (network.sent.size (), 1u);
	const std::string& pv = network.sent[0].bytes;
	EXPECT_EQ (hex (pv, 0, 8), "56 50 00 00 98 00 00 00 ");
	EXPECT_EQ (network.sent[0].a, 21u);
	EXPECT_EQ (network.sent[0].b, 9u);
	EXPECT_STREQ (pv.c_str () + 16, "Speaker/line/ch1/volume");
	EXPECT_EQ (hex (pv, 16 + 128, 8), "00 00 00 00 39 8e 63 3f ");
	EXPECT_EQ (root->transferred, 1);

	IParameter* reversed = floatParam (*ch1, "rev", IParameter::kPublic | IParameter::kReverse);
	IParameter* bipolar = floatParam (*ch1, "pan", IParameter::kPublic | IParameter::kBipolar);
	IParameter* silent = floatParam (*ch1, "quiet", 0);
	IParameter* stray = floatParam (*local, "stray", IParameter::kPublic);
	network.sent.clear ();
	reversed->setValue (Variant (10.0), true);
	bipolar->setValue (Variant (-35.0), true); // the middle of -80..10
	silent->setValue (Variant (5.0), true);
	stray->setValue (Variant (5.0), true);
	ASSERT_EQ (network.sent.size (), 2u);
	float value = -1;
	std::memcpy (&value, network.sent[0].bytes.data () + 148, 4);
	EXPECT_FLOAT_EQ (value, 0.f);
	std::memcpy (&value, network.sent[1].bytes.data () + 148, 4);
	EXPECT_FLOAT_EQ (value, 0.5f);
	EXPECT_EQ (root->transferred, 3);
}

TEST_F (RootTest, PathsOnTheWireAreAsciiAndCutToTheField)
{
	const std::string a125 (125, 'a'), b126 (126, 'b');
	struct Case
	{
		std::vector<std::string> chain; ///< component names below the root (UTF-8)
		std::string wire;               ///< the path field
		std::string hook;               ///< the path onParamTransferred gets
	} cases[] = {
		{{"Speaker", "line"}, "Speaker/line/p", "Speaker/line/p"},
		{{"Speaker", "B\xc3\xbchne"}, "Speaker/B?hne/p", "Speaker/B\xc3\xbchne/p"},
		{{"Speaker", "\xf0\x9f\x94\x8a"}, "Speaker/?/p", "Speaker/\xf0\x9f\x94\x8a/p"}, // one "?" for a pair
		{{a125}, a125 + "/p", a125 + "/p"},                                             // 127 bytes: fits
		{{b126}, b126 + "/", b126 + "/p"},                                              // 128: cut to 127
		{{"x" + b126}, "x" + b126.substr (0, 126), "x" + b126 + "/p"},
	};
	int index = 0;
	for (const Case& c : cases)
	{
		SCOPED_TRACE (c.wire);
		Component* parent = root;
		for (const std::string& name : c.chain)
		{
			auto* child = new RemoteComponent (String (TextEncoding::kUTF8, name.c_str ()));
			ASSERT_TRUE (parent->addComponent (child));
			parent = child;
		}
		IParameter* param = floatParam (*parent, "p", IParameter::kPublic);
		network.sent.clear ();
		param->setValue (Variant (double (index++ % 2 ? 5 : -5)), true);
		ASSERT_EQ (network.sent.size (), 1u);
		EXPECT_STREQ (network.sent[0].bytes.c_str () + 16, c.wire.c_str ());
		EXPECT_EQ (root->lastPath, c.hook);
	}
}

TEST_F (RootTest, TextsAndColours)
{
	IParameter* name = ch1->getParams ().addString ("name", 0);
	name->setFlag (IParameter::kPublic, true);
	std::string umlauts;
	for (int i = 0; i < 200; i++)
		umlauts += "\xc3\xa4";
	name->fromString (String (TextEncoding::kUTF8, umlauts.c_str ()), true);
	ASSERT_EQ (network.sent.size (), 1u);
	EXPECT_EQ (network.sent[0].type, ParamStringEvent::kType);
	const char* text = network.sent[0].bytes.data () + offsetIn (&ParamStringEvent::text);
	EXPECT_EQ (std::strlen (text), 254u); // 127 whole characters, none cut

	auto* tint = new BareColour; // the list takes over this reference
	ch1->getParams ().add (tint, 0);
	tint->setFlag (IParameter::kPublic, true);
	root->paramChanged (tint);
	ASSERT_EQ (network.sent.size (), 2u);
	EXPECT_EQ (network.sent[1].type, ParamColorEvent::kType);
	EXPECT_EQ (hex (network.sent[1].bytes, offsetIn (&ParamColorEvent::color), 4), "00 00 00 ff ");
}

TEST_F (RootTest, EditBracketsMarkAndNote)
{
	IParameter* volume = floatParam (*ch1, "volume", IParameter::kPublic);
	volume->beginEdit ();
	EXPECT_TRUE (volume->hasFlag (IParameter::kClientEdit));
	volume->endEdit ();
	EXPECT_FALSE (volume->hasFlag (IParameter::kClientEdit));
	EXPECT_TRUE (network.sent.empty ());
	EXPECT_TRUE (root->wasChangedRecently (volume, 1000));

	root->setSendEditEvents (true);
	volume->beginEdit ();
	volume->endEdit ();
	ASSERT_EQ (network.sent.size (), 2u);
	EXPECT_EQ (network.sent[0].type, ParamEditEvent::kType);
	EXPECT_EQ (hex (network.sent[0].bytes, 144, 2), "02 00 ");
	EXPECT_EQ (hex (network.sent[1].bytes, 144, 2), "00 00 ");
}

TEST_F (RootTest, ParametersFoundByPath)
{
	IParameter* volume = floatParam (*ch1, "volume", IParameter::kPublic);
	IParameter* own = floatParam (*root, "master", IParameter::kPublic);
	EXPECT_EQ (root->findParameterByPath (String ("Speaker/line/ch1/volume")), volume);
	EXPECT_EQ (root->findParameterByPath (String ("Speaker/../Speaker/line/ch1/volume")), volume);
	EXPECT_EQ (root->findParameterByPath (String ("master")), own);
	EXPECT_EQ (root->findParameterByPath (String ("volume")), nullptr);
	EXPECT_EQ (root->findParameterByPath (String ("Speaker/none/volume")), nullptr);
	String path;
	root->makeParamPath (path, own);
	EXPECT_STREQ (MutableCString (path).str (), "master");
}

TEST_F (RootTest, MenuRequestsAndMenuCommands)
{
	IParameter* preset = ch1->getParams ().addString ("preset", 0);
	preset->setFlag (IParameter::kPublic, true);
	IParameter* count = ch1->getParams ().addInteger (0, 10, "count", 0);
	count->setFlag (IParameter::kPublic, true);
	IParameter* volume = floatParam (*ch1, "volume", IParameter::kPublic);

	ParamRequest menu;
	menu.kind = ParamRequest::kMenuWanted;
	ch1->requestMenu (preset, menu); // forwarded to the root
	ch1->requestMenu (count, menu);
	ASSERT_EQ (network.sent.size (), 1u);
	EXPECT_EQ (network.sent[0].bytes, "{\"id\": \"UpdateMenu\",\"paramName\": \"Speaker/line/ch1/preset\"}");

	volume->setFlag (IParameter::kClientEdit, true);
	volume->setValue (Variant (-80.0), false);
	ParamRequest chosen;
	chosen.kind = ParamRequest::kValueChosen;
	chosen.value = Variant (10.0);
	ch1->requestMenu (volume, chosen);
	EXPECT_FALSE (volume->hasFlag (IParameter::kClientEdit));
	ASSERT_EQ (network.sent.size (), 2u);
	float value = -1;
	std::memcpy (&value, network.sent[1].bytes.data () + offsetIn (&ParamValueEvent::value), 4);
	EXPECT_FLOAT_EQ (value, 1.f);

	AutoPtr<RemoteMenuHandler> handler (new RemoteMenuHandler (*root, String ("Speaker/line/ch1/preset")));
	CommandMsg command;
	command.category = "Preset";
	command.name = "Load 3";
	command.checkOnly = true;
	EXPECT_TRUE (handler->interpretCommand (command));
	EXPECT_EQ (network.sent.size (), 2u);
	command.checkOnly = false;
	EXPECT_TRUE (handler->interpretCommand (command));
	ASSERT_EQ (network.sent.size (), 3u);
	EXPECT_EQ (network.sent[2].bytes, "{\"id\": \"InvokeMenu\",\"paramName\": \"Speaker/line/ch1/preset\","
	                                  "\"commandCategory\": \"Preset\",\"commandName\": \"Load 3\"}");
	EXPECT_EQ (network.sent[2].b, 9u);
}

namespace {

/** Refuses the component of one name; everything else passes. */
class RefuseOne: public Object,
				 public IStateFilter
{
public:
	explicit RefuseOne (const char* name)
	: refused (name)
	{}
	tresult queryInterface (UIDRef iid, void** object) override
	{
		if (iid == IStateFilter::kIID)
		{
			*object = static_cast<IStateFilter*> (this);
			retain ();
			return kResultOk;
		}
		return Object::queryInterface (iid, object);
	}
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }
	bool acceptLoad (const char*, const char*, IUnknown*) override { return true; }
	bool acceptSave (const char*, const char*, IUnknown*) override { return true; }
	bool acceptReset (const char* kind, const char* name, IUnknown*) override
	{
		return std::string (kind) != "Component" || refused != name;
	}
	std::string refused;
};

} // namespace

TEST_F (RootTest, StateOfTheTree)
{
	IParameter* volume = floatParam (*ch1, "volume", IParameter::kStorable);
	IParameter* other = floatParam (*root, "master", IParameter::kStorable);
	IParameter* fixed = floatParam (*ch1, "fixed", 0);
	volume->setValue (Variant (-5.0), false);
	other->setValue (Variant (-5.0), false);
	fixed->setValue (Variant (-5.0), false);

	// A filter that refuses "line" keeps the whole subtree below it.
	AutoPtr<RefuseOne> filter (new RefuseOne ("line"));
	root->restoreDefaults (false, true, filter);
	EXPECT_DOUBLE_EQ (volume->getValue ().asFloat (), -5.0);
	EXPECT_DOUBLE_EQ (other->getValue ().asFloat (), volume->getDefault ().asFloat ());
	root->restoreDefaults (false, true, nullptr);
	EXPECT_DOUBLE_EQ (volume->getValue ().asFloat (), volume->getDefault ().asFloat ());
	EXPECT_DOUBLE_EQ (fixed->getValue ().asFloat (), -5.0);

	// Saving: "__classid" only for a mutable component with a class id.
	ch1->setClassUID (UID {0x1234ABCD, 0x00EF, 0x4A4B, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6, 0x07, 0x18});
	Attributes plain, marked;
	ch1->save (Storage (plain));
	EXPECT_FALSE (plain.contains ("__classid"));
	ch1->setFlags (ch1->getFlags () | UniversalComponent::kMutable);
	ch1->save (Storage (marked));
	MutableCString classId;
	marked.getCString ("__classid", classId);
	EXPECT_STREQ (classId.str (), "{1234ABCD-00EF-4A4B-A1B2-C3D4E5F60718}");
	Variant property;
	ASSERT_TRUE (ch1->getProperty (property, "classUID"));
	EXPECT_EQ (
		std::string (
			MutableCString (property.getStringObject () ? String (property.getStringObject ()) : String ()).str ()),
		"{1234ABCD-00EF-4A4B-A1B2-C3D4E5F60718}");

	// Loading without a stored value resets to the default.
	volume->setValue (Variant (-7.0), false);
	Attributes empty;
	ch1->load (Storage (empty));
	EXPECT_DOUBLE_EQ (volume->getValue ().asFloat (), volume->getDefault ().asFloat ());
	Attributes stored;
	stored.setAttribute ("volume", Variant (-3.0));
	ch1->load (Storage (stored));
	EXPECT_DOUBLE_EQ (volume->getValue ().asFloat (), -3.0);
}

namespace {

/** A root that answers the service "Meters" and resolves every parameter to 42. */
class ServingRoot: public CountingRoot
{
public:
	using CountingRoot::CountingRoot;
	AutoPtr<Target> meters {new Target};
	IUnknown* queryService (const CString& id) override
	{
		return id == "Meters" ? static_cast<IObject*> (meters.get ()) : nullptr;
	}
	int64_t resolveParameter (IParameter*) override { return 42; }
};

} // namespace

TEST_F (RootTest, ServicesAndResolvingAskTheRootThroughRemoteComponentsOnly)
{
	AutoPtr<ServingRoot> serving (new ServingRoot (network));
	auto* line = new RemoteComponent (String ("line"));
	serving->addComponent (line);
	auto* ch1 = new RemoteComponent (String ("ch1"));
	line->addComponent (ch1);
	auto* plain = new Component (String ("plain"));
	line->addComponent (plain);
	auto* cut = new RemoteComponent (String ("cut"));
	plain->addComponent (cut);
	IParameter* deep = floatParam (*ch1, "volume", 0);
	IParameter* beyond = floatParam (*cut, "volume", 0);

	// Through the parameter library's own lookups, as a parameter asks.
	AutoPtr<IServiceLookup> lookup = queryAs<IServiceLookup> (static_cast<IController*> (ch1));
	ASSERT_TRUE (lookup);
	EXPECT_EQ (lookup->lookupService ("Meters"), static_cast<IObject*> (serving->meters.get ()));
	EXPECT_EQ (lookup->lookupService ("Other"), nullptr);
	EXPECT_EQ (deep->resolve (), 42);
	// A plain component between: no root, no service, no answer.
	EXPECT_EQ (cut->queryService ("Meters"), nullptr);
	EXPECT_EQ (beyond->resolve (), 0);
	// The default root answers neither, and never asks itself.
	EXPECT_EQ (this->ch1->queryService ("Meters"), nullptr);
	EXPECT_EQ (root->queryService ("Meters"), nullptr);
	EXPECT_EQ (root->resolveParameter (deep), 0);

	// Group and storage tag, set by a builder, travel with a copy.
	ch1->setGroup (String ("Outputs"));
	ch1->setStorageTag (7);
	AutoPtr<Object> copy (ch1->clone ());
	auto* twin = static_cast<RemoteComponent*> (copy.get ());
	EXPECT_STREQ (MutableCString (twin->getGroup ()).str (), "Outputs");
	EXPECT_EQ (twin->getStorageTag (), 7);
	EXPECT_EQ (UniversalComponent ().getStorageTag (), 0);
}
