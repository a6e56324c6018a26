// The device client against the simulated speaker in the test's own process:
// the subscription as the speaker receives it, its renewal and its end, a
// parameter change reaching the speaker, and what a hostile speaker sends.

#include "InProcessSpeakers.h"

#include "client/ClientConnection.h"
#include "client/ClientRootComponent.h"
#include "client/MessageAttributes.h"
#include "client/MethodCallRegistry.h"
#include "client/RemoteComponent.h"

#include "core/object/AsyncOperation.h"
#include "core/object/Message.h"
#include "core/object/Object.h"
#include "params/IParameter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

using namespace SimSpeaker;

namespace {

/** Remembers the ids of the messages it is notified of. */
class Target: public Object
{
public:
	std::vector<std::string> heard;
	void notify (ISubject*, IMessage& message) override { heard.push_back (message.getID ().str ()); }
};

/** A connection of the test's client node: the root answers "", the child "line/ch1". */
class SpeakerConnection: public ClientConnection
{
public:
	explicit SpeakerConnection (InProcessSpeakers& sim)
	: ClientConnection (String ("Zelt Control"), String ("zelt.control"), &sim.client.manager,
	                    &sim.client.manager.getFileTransferManager ())
	{}

	AutoPtr<Target> root {new Target};
	AutoPtr<Target> child {new Target};

	int64_t now () override { return ZQ::Clock::now (); }
	// The path decides who hears a message: empty for the root, "line/ch1" for the child. Null for
	// all other paths means there is no such component, which the hostile messages below make use
	// of.
	Object* findMessageTarget (const String& path) override
	{
		MutableCString text (path, TextEncoding::kASCII);
		if (text.isEmpty ())
			return root;
		return text == "line/ch1" ? child.get () : nullptr;
	}
};

/** A remote tree Speaker/line/ch1 on the test's client node. */
class Root: public ClientRootComponent
{
public:
	// The root has an empty name, so the paths of its parameters begin with the first component
	// below it, as in "Speaker/line/ch1/volume".
	explicit Root (InProcessSpeakers& sim)
	: ClientRootComponent (String (), &sim.client.manager, &sim.client.manager.getFileTransferManager ())
	{}
	int64_t now () override { return ZQ::Clock::now (); }
};

/** The device identifier goes to a folder of the test's own. */
class SimClientTest: public ::testing::Test
{
protected:
	void SetUp () override
	{
		// mkdtemp writes the chosen name over the six X characters, so the template must be a
		// writable array and not a pointer to a literal.
		char path[] = "/tmp/zc-simclient-XXXXXX";
		folder = mkdtemp (path);
		// Set before a test creates its connection, so that the identifier is not read from or
		// written to the settings of whoever runs the tests.
		ClientConnection::setIdentifierFolder (folder + "/settings");
	}
	void TearDown () override
	{
		ClientConnection::setIdentifierFolder ("");
		// The "!" before system uses its result. GCC warns about an ignored result of such a
		// function even when it is cast to void.
		std::string command = "rm -rf '" + folder + "'";
		(void)!system (command.c_str ());
	}

	/** What the speakers send goes to the endpoint given instead of the recording client. */
	static void routeTo (InProcessSpeakers& sim, uint32_t endpointId)
	{
		// Only speakers already added are reached. A test with two speakers must add both before
		// calling this, and must call it before subscribing, or the answers go to the recording
		// client.
		for (InProcessSpeakers::Joined& joined : sim.speakers)
			sim.client.manager.setExternalConnectionValue (&joined.pair->first (), int32_t (endpointId));
	}
	/** A JM with the given text, sent by the speaker to the test's client. */
	static void speakerSends (InProcessSpeakers& sim, const std::string& text, size_t index = 0)
	{
		// The record is addressed to the id that stands for the client on this speaker's side, so
		// index must name the speaker that is to send. It refers to the bytes of text without
		// copying them, so text has to outlive the call to send.
		auto record = EventRecordTest::plainRecord<JsonMessageEvent> (0, uint32_t (sim.speakers[index].clientProxy));
		record.data = reinterpret_cast<const uint8_t*> (text.data ());
		record.length = uint32_t (text.size ());
		sim.speaker (index).send (record);
	}
	static int countOf (const std::vector<std::string>& log, const std::string& line)
	{
		// Whole lines are compared, not parts of them. Each match adds 1, since a bool converts to
		// 0 or 1.
		int n = 0;
		for (const std::string& entry : log)
			n += entry == line;
		return n;
	}

	std::string folder;
};

// The line the speaker logs for a Subscribe from SpeakerConnection. It is compared as a whole, so
// a change to the client name, the encoding or the log format must be made here too.
const char* const kSubscribed = "Subscribe name 'Zelt Control' encoding 23117 options ''";

} // namespace

TEST_F (SimClientTest, SubscribeArrivesWithTheIdentityInOrderAndIsRenewedWhenLost)
{
	InProcessSpeakers sim;
	ASSERT_NE (sim.add ("ZeltJ5/1.4", "SIM-0001", familyImage ("ZeltJ5")), nullptr);
	// Declared after sim and therefore destroyed before it, which matters because the connection
	// works with the manager of sim's client node.
	SpeakerConnection connection (sim);
	routeTo (sim, connection.getEndpointId ());
	connection.subscribe (uint32_t (sim.serverId ()));
	ASSERT_TRUE (sim.run ([&] { return sim.speaker ().hasClients (); }));
	std::vector<std::string> log = sim.speaker ().getLog ();
	ASSERT_FALSE (log.empty ());
	EXPECT_EQ (log.front (), kSubscribed);

	const JsonValue& subscribe = sim.speaker ().getLastSubscribe ();
	std::vector<std::string> keys;
	for (const auto& member : subscribe.members)
		keys.push_back (member.name);
	// Comparing the vectors checks the order of the members as well as their names. A member added
	// to the Subscribe has to be added here at its place.
	EXPECT_EQ (keys,
	           (std::vector<std::string> {"id", "clientName", "clientInternalName", "clientType", "clientDescription",
	                                      "clientIdentifier", "clientOptions", "clientEncoding"}));
	EXPECT_EQ (subscribe.textOf ("id"), "Subscribe");
	EXPECT_EQ (subscribe.textOf ("clientName"), "Zelt Control");
	EXPECT_EQ (subscribe.textOf ("clientInternalName"), "zelt.control");
	EXPECT_EQ (subscribe.textOf ("clientOptions"), "");
	// The kind is checked apart from the value, since numberOf alone would not tell whether the
	// number was sent as an integer.
	EXPECT_EQ (subscribe.find ("clientEncoding")->kind, JsonValue::kInt);
	EXPECT_EQ (subscribe.numberOf ("clientEncoding"), 23117);
	EXPECT_EQ (subscribe.textOf ("clientIdentifier").size (), 36u);

	// "SubscriptionLost" to the root brings the same Subscribe again.
	sim.runFor (100);
	sim.speaker ().clearLog ();
	sim.speaker ().sendSubscriptionLost ();
	ASSERT_TRUE (sim.run ([&] { return countOf (sim.speaker ().getLog (), kSubscribed) == 1; }));
	const JsonValue& again = sim.speaker ().getLastSubscribe ();
	ASSERT_EQ (again.members.size (), subscribe.members.size ());
	EXPECT_EQ (again.textOf ("clientIdentifier"), subscribe.textOf ("clientIdentifier"));
	// The speaker logs the Subscribe before its answer has reached the client, so the second
	// Synchronize needs a little more time.
	sim.runFor (100);
	const std::vector<std::string>& heard = connection.root->heard;
	EXPECT_EQ (countOf (heard, "Synchronize"), 2) << "one after each Subscribe";
	EXPECT_EQ (countOf (heard, "SubscriptionLost"), 0) << "handled by the connection, not passed on";
	EXPECT_EQ (countOf (heard, "SubscriptionReply"), 0);
}

TEST_F (SimClientTest, UnsubscribeQuietlyThenSubscribeToASecondSpeakerThenUnsubscribeAloud)
{
	InProcessSpeakers sim;
	ASSERT_NE (sim.add ("ZeltJ5/1.4", "SIM-0001", familyImage ("ZeltJ5")), nullptr);
	ASSERT_NE (sim.add ("KV2/1.0", "SIM-0002", familyImage ("KV2")), nullptr);
	SpeakerConnection connection (sim);
	routeTo (sim, connection.getEndpointId ());
	connection.subscribe (uint32_t (sim.serverId (0)));
	ASSERT_TRUE (sim.run ([&] { return sim.speaker (0).hasClients (); }));
	sim.runFor (100);

	// With the log emptied, any line that appears would be something the quiet unsubscribe sent.
	// As silence cannot be awaited, the test gives it 200 and then looks.
	sim.speaker (0).clearLog ();
	connection.unsubscribe (false);
	sim.runFor (200);
	EXPECT_TRUE (sim.speaker (0).getLog ().empty ()) << "nothing sent";
	// A server id of 0 stands for no server, the state from which the same connection subscribes
	// to the second speaker.
	EXPECT_EQ (connection.getServerId (), 0u);

	connection.subscribe (uint32_t (sim.serverId (1)));
	ASSERT_TRUE (sim.run ([&] { return sim.speaker (1).hasClients (); }));
	EXPECT_EQ (sim.speaker (1).getLog ().front (), kSubscribed);
	// The first speaker's log has not been cleared again, so this covers the change of speakers
	// too: neither a late Unsubscribe nor the new Subscribe went to it.
	EXPECT_TRUE (sim.speaker (0).getLog ().empty ());

	// The second speaker's Synchronize addressed to the child reaches it.
	speakerSends (sim, "{\"id\":\"Synchronize\",\"url\":\"line/ch1\"}", 1);
	ASSERT_TRUE (sim.run ([&] { return !connection.child->heard.empty (); }));
	EXPECT_EQ (connection.child->heard, std::vector<std::string> {"Synchronize"});

	connection.unsubscribe (true);
	// Unlike the quiet form, this one sends a message. The test waits for the speaker to log it
	// before asking whether the client is gone.
	ASSERT_TRUE (sim.run ([&] { return countOf (sim.speaker (1).getLog (), "Unsubscribe") == 1; }));
	EXPECT_FALSE (sim.speaker (1).hasClients ());
	EXPECT_FALSE (connection.isLinked ());
}

TEST_F (SimClientTest, AVolumeOf0DbReachesTheSpeakerAsAPvOfItsPath)
{
	InProcessSpeakers sim;
	ASSERT_NE (sim.add ("ZeltJ5/1.4", "SIM-0001", familyImage ("ZeltJ5")), nullptr);
	DeviceImage& image = sim.speaker ().getImage ();
	int32_t index = image.find ("Speaker/line/ch1/volume");
	ASSERT_GE (index, 0);
	// Starts the speaker's value away from the expected 0.889, so that the check at the end cannot
	// pass on what the image held before.
	image.parameter (index).position = 0.f;

	AutoPtr<Root> root (new Root (sim));
	routeTo (sim, root->getEndpointId ());
	// The three names joined by slashes, with the parameter's own name after them, must give the
	// path looked up in the image above. That path is how the speaker finds the parameter.
	auto* speaker = new RemoteComponent (String ("Speaker"));
	auto* line = new RemoteComponent (String ("line"));
	auto* ch1 = new RemoteComponent (String ("ch1"));
	root->addComponent (speaker);
	speaker->addComponent (line);
	line->addComponent (ch1);
	// The default is 0 and the range runs from -80 to 10. The expected position further down is
	// worked out from these limits.
	IParameter* volume = ch1->getParams ().addFloat ("volume", 0, -80, 10);
	volume->setFlag (IParameter::kPublic, true);
	root->subscribe (uint32_t (sim.serverId ()));
	ASSERT_TRUE (sim.run ([&] { return sim.speaker ().hasClients (); }));

	// The parameter already stands at 0, so it is moved to -10 first to make the second call a
	// real change. The first call passes false and must not produce a PV of its own, which the
	// count of 1 at the end confirms.
	volume->setValue (Variant (-10.0), false);
	volume->setValue (Variant (0.0), true);
	// rfind with position 0 tries the start of the line only, which makes it a prefix test. The
	// blank after the path keeps out longer paths that begin the same way.
	auto isPv = [] (const std::string& line) { return line.rfind ("PV Speaker/line/ch1/volume ", 0) == 0; };
	ASSERT_TRUE (sim.run ([&] {
		for (const std::string& entry : sim.speaker ().getLog ())
			if (isPv (entry))
				return true;
		return false;
	}));
	// The speaker holds the value as a position from 0 to 1 within the range: (0 - -80) / (10 -
	// -80) = 80 / 90, about 0.889. Had the -10 been the value sent, it would be 70 / 90, about
	// 0.778.
	EXPECT_NEAR (image.parameter (index).position, 80.0 / 90.0, 1e-6);
	int pvs = 0;
	for (const std::string& entry : sim.speaker ().getLog ())
		pvs += isPv (entry);
	EXPECT_EQ (pvs, 1);
	// The root is left and released while sim still exists, since it was built on the manager of
	// sim's client node.
	root->unsubscribe (false);
	root = nullptr;
}

TEST_F (SimClientTest, WhatAHostileSpeakerSendsIsIgnoredAndTheClientKeepsWorking)
{
	InProcessSpeakers sim;
	ASSERT_NE (sim.add ("ZeltJ5/1.4", "SIM-0001", familyImage ("ZeltJ5")), nullptr);
	SpeakerConnection connection (sim);
	routeTo (sim, connection.getEndpointId ());
	connection.subscribe (uint32_t (sim.serverId ()));
	// Waits for the root to hear something, not just for the speaker to have a client. The
	// Synchronize has then arrived and can be cleared before the hostile messages start.
	ASSERT_TRUE (sim.run ([&] { return !connection.root->heard.empty (); }));
	sim.runFor (100);
	connection.root->heard.clear ();

	Message request ("add");
	AutoPtr<IAsyncOperation> call (connection.invokeMethod (request, String ("dsp"), true));
	ASSERT_NE (call.get (), nullptr);
	// The call id is needed to forge answers that only just miss the call, and at the end to give
	// the one that fits.
	auto* pending = dynamic_cast<MethodCall*> (call.get ());
	ASSERT_NE (pending, nullptr);
	const std::string callId = std::to_string (pending->getCallId ());

	SimulatedSpeaker& speaker = sim.speaker ();
	speaker.sendBrokenJson ();
	speaker.sendBrokenZlib ();
	speaker.sendZlibBomb (64u * 1024 * 1024);
	speaker.sendForeignSource (4242);
	const std::string forChild = "{\"id\":\"Synchronize\",\"url\":\"line/ch1\"}";
	// Each MethodResponse is wrong in one way: the id is one too high, negated, -1, beyond 32
	// bits, far beyond any integer, text with a letter after the digits, or absent, or the id is
	// right and the path is not. The value 4294967396 would turn into 100 if it were cut to 32
	// bits, so it must be refused rather than shortened.
	std::string messages[] = {
		"{\"id\":\"Synchronize\",\"url\":\"no/such/component\"}",
		"{\"id\":\"SubscriptionLost\",\"url\":\"nowhere\"}",
		"{\"id\":\"MethodResponse\",\"url\":\"\",\"callid\":" + std::to_string (pending->getCallId () + 1) + "}",
		"{\"id\":\"MethodResponse\",\"url\":\"\",\"callid\":-" + callId + "}",
		"{\"id\":\"MethodResponse\",\"url\":\"\",\"callid\":-1}",
		"{\"id\":\"MethodResponse\",\"url\":\"\",\"callid\":4294967396}", // 2^32 + 100
		"{\"id\":\"MethodResponse\",\"url\":\"\",\"callid\":1e300}",
		"{\"id\":\"MethodResponse\",\"url\":\"\",\"callid\":\"" + callId + "x\"}",
		"{\"id\":\"MethodResponse\",\"url\":\"\"}",
		"{\"id\":\"MethodResponse\",\"url\":\"no/such/component\",\"callid\":" + callId + "}",
	};
	for (const std::string& text : messages)
		speakerSends (sim, text);

	// A Synchronize for the child under another id than the server's, as the
	// speaker's parameter events may come: it reaches the child all the same.
	auto foreign = EventRecordTest::plainRecord<JsonMessageEvent> (4242, uint32_t (sim.speakers[0].clientProxy));
	foreign.data = reinterpret_cast<const uint8_t*> (forChild.data ());
	foreign.length = uint32_t (forChild.size ());
	// Sent through the device node's manager and not through speakerSends, which leaves the source
	// at 0, whereas this record has to keep 4242.
	sim.device.manager.sendEvent (&foreign, false);
	sim.runFor (500);

	// The call must still be waiting after all the near misses. A single one accepted would have
	// completed it and left the real answer at the end without a call.
	EXPECT_EQ (call->getState (), IAsyncOperation::kStarted) << "no stray answer completes the call";
	EXPECT_EQ (connection.child->heard, std::vector<std::string> {"Synchronize"});
	connection.child->heard.clear ();
	// What does not decode (text cut short, no zlib stream, expanding beyond
	// the cap) reaches the root as a message without id, which nothing acts on;
	// never as the part read before the fault.
	for (const std::string& id : connection.root->heard)
		EXPECT_EQ (id, "");
	// The log was not cleared in this test, so the one line is the original Subscribe.
	EXPECT_EQ (countOf (speaker.getLog (), kSubscribed), 1) << "a SubscriptionLost to nowhere renews nothing";
	EXPECT_EQ (connection.getServerId (), uint32_t (sim.serverId ()));

	// Nesting 10,000 deep reaches its component whole or not at all, without harm.
	std::string deep = "{\"id\":\"Synchronize\",\"url\":\"line/ch1\",\"values\":" + std::string (10000, '[') +
	                   std::string (10000, ']') + "}";
	speakerSends (sim, deep);
	sim.runFor (100);
	// Both outcomes are allowed, refusal by the parser or delivery of the whole message. The list
	// is then cleared, so that the next check can ask for exactly one Synchronize whichever it
	// was.
	EXPECT_LE (connection.child->heard.size (), 1u);
	connection.child->heard.clear ();

	// Still subscribed and answering: the child hears the server, the call gets its answer.
	speakerSends (sim, forChild);
	// Sent after the Synchronize for the child, so once the call has completed the child has been
	// served too and needs no wait of its own.
	speakerSends (sim, "{\"id\":\"MethodResponse\",\"url\":\"\",\"callid\":" + callId + ",\"result\":3}");
	ASSERT_TRUE (sim.run ([&] { return call->getState () != IAsyncOperation::kStarted; }));
	EXPECT_EQ (connection.child->heard, std::vector<std::string> {"Synchronize"});
	EXPECT_EQ (call->getState (), IAsyncOperation::kCompleted);
	EXPECT_EQ (call->getResult ().asInt (), 3);
	connection.unsubscribe (false);
}
