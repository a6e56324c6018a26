// A device that is not built on zqnet, over loopback TCP: the raw peer
// (rawpeer.py) frames what the test tells it to send. A device's messages
// reach the mirrored tree whichever of the device's endpoint ids the client
// knows them by, as its parameter events do: texts, which only a Synchronize
// brings, included.

#include "SpeakerProcess.h"
#include "SocketTestSupport.h"

#include "client/ClientConnection.h"
#include "client/ClientRootComponent.h"
#include "client/MessageAttributes.h"
#include "client/RemoteComponent.h"
#include "devicenet/ZQNet.h"
#include "events/EventFactory.h"
#include "params/IParameter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using SimSpeaker::SpeakerProcess;

namespace {

const char* const kRawPeer = ZC_SOURCE_DIR "/tests/support/simspeaker/rawpeer.py";

/** The payload of a record from the peer's endpoint to the client, as hex. */
std::string payloadHex (ZqEventRecord& record)
{
	std::vector<uint8_t> bytes (16384);
	int32_t length = ZQ::EventFactory::instance ().writeEvent (bytes.data (), int32_t (bytes.size ()), record);
	std::string hex;
	char digits[3];
	for (int32_t i = 0; i < length; i++)
	{
		std::snprintf (digits, sizeof (digits), "%02x", bytes[size_t (i)]);
		hex += digits;
	}
	return hex;
}

std::string textOf (IParameter* param)
{
	String text;
	if (param)
		param->toString (text, param->getValue ());
	return MutableCString (text, TextEncoding::kUTF8).str ();
}

/** The client's network with a root mirroring a speaker's "id" text and a
    volume, and the raw peer listening, added by hand as the server of
    endpoint 7. */
class OutsidePeer: public ::testing::Test
{
protected:
	void SetUp () override
	{
		ASSERT_TRUE (SocketTest::insidePrivateNamespace ());
		char path[] = "/tmp/zc-outside-XXXXXX";
		ASSERT_NE (mkdtemp (path), nullptr);
		folder = path;
		ClientConnection::setIdentifierFolder (folder + "/settings");
		ASSERT_EQ (network.startup (false), 0);
		std::string line = peer.readLine ();
		ASSERT_EQ (line.rfind ("port ", 0), 0u) << line;
		port = std::atoi (line.c_str () + 5);

		root = new ClientRootComponent (String (), &network, ZQGetFileTransferManager ());
		auto* speaker = new RemoteComponent (String ("Speaker"));
		root->addComponent (speaker);
		id = speaker->getParams ().addString ("id", 1);
		volume = speaker->getParams ().addFloat ("volume", 2, 0., 1.);
		for (IParameter* param : {id, volume})
			param->setFlag (IParameter::kPublic, true);
	}
	void TearDown () override
	{
		if (root)
		{
			root->unsubscribe (false);
			root = nullptr;
		}
		network.processTick ();
		network.shutdown ();
		ClientConnection::setIdentifierFolder ("");
		(void)!std::system (("rm -rf '" + folder + "'").c_str ());
	}

	int32_t addServer ()
	{
		int32_t serverId = 0;
		ServerRecord record {sizeof (ServerRecord), "ZeltJ5/1.4", "SPK", "", "OUT-1", 0};
		EXPECT_EQ (network.addRemoteServer (&serverId, "127.0.0.1", port, 0, 7, &record), 0);
		return serverId;
	}
	/** Ticks the network until the peer holds more than count frames, or 20 s pass. */
	bool peerHears (size_t count)
	{
		auto deadline = std::chrono::steady_clock::now () + std::chrono::seconds (20);
		while (std::chrono::steady_clock::now () < deadline)
		{
			network.processTick ();
			std::vector<std::string> frames = peer.command (framesAfter (count));
			if (frames.size () > count)
			{
				heard = frames.size ();
				return true;
			}
		}
		return false;
	}
	/** The peer sends a Synchronize of the id text and a PV of the volume, both from its endpoint. */
	void answer (uint32_t endpoint, const std::string& text, float position)
	{
		std::string json =
			"{\"id\":\"Synchronize\",\"url\":\"\",\"children\":{\"Speaker\":{\"values\":{\"id\":\"" + text + "\"}}}}";
		JsonMessageEvent message {};
		message.type = JsonMessageEvent::kType;
		message.size = sizeof (message);
		message.a = endpoint;
		message.b = root->getEndpointId ();
		message.data = reinterpret_cast<const uint8_t*> (json.data ());
		message.length = uint32_t (json.size ());
		ASSERT_EQ (peer.command ("send " + payloadHex (message)), std::vector<std::string> {"ok"});

		ParamValueEvent value {};
		value.type = ParamValueEvent::kType;
		value.size = sizeof (value);
		value.a = endpoint;
		value.b = root->getEndpointId ();
		std::snprintf (value.path, sizeof (value.path), "Speaker/volume");
		value.value = position;
		ASSERT_EQ (peer.command ("send " + payloadHex (value)), std::vector<std::string> {"ok"});
	}
	/** Ticks until the volume arrived, which the peer sent last. */
	bool volumeArrives (float position)
	{
		auto deadline = std::chrono::steady_clock::now () + std::chrono::seconds (20);
		while (std::chrono::steady_clock::now () < deadline)
		{
			network.processTick ();
			if (std::abs (volume->getValue ().asFloat () - position) < 1e-4)
				return true;
			// Waits for the next frame the peer hears, or one tick.
			heard = std::max (heard, peer.command (framesAfter (heard)).size ());
		}
		return false;
	}
	static std::string framesAfter (size_t count) { return "frames " + std::to_string (count) + " 10"; }

	std::string folder;
	INetworkManager& network = *ZQGetNetworkManager ();
	SpeakerProcess peer {"/usr/bin/python3", {kRawPeer}};
	int port = 0;
	size_t heard = 0;
	AutoPtr<ClientRootComponent> root;
	IParameter* id = nullptr;
	IParameter* volume = nullptr;
};

} // namespace

TEST_F (OutsidePeer, ARenewedSubscriptionAnsweredFromAnotherEndpointBringsTheTexts)
{
	root->subscribe (uint32_t (addServer ()));
	ASSERT_TRUE (peerHears (0)) << "the Subscribe";
	answer (7, "OUT-1", 0.25f);
	ASSERT_TRUE (volumeArrives (0.25f));
	EXPECT_EQ (textOf (id), "OUT-1");

	// The device reopened its server under a new endpoint while the client
	// could not hear it, and answers the renewed Subscribe from there.
	MessageAttributes lost;
	root->onSubscriptionLost (lost);
	ASSERT_TRUE (peerHears (heard)) << "the renewed Subscribe";
	answer (8, "RENAMED", 0.75f);
	ASSERT_TRUE (volumeArrives (0.75f));
	EXPECT_EQ (textOf (id), "RENAMED");
}

TEST_F (OutsidePeer, ADeviceListedTwiceOnOneConnectionSynchronizesBothItsRoots)
{
	// Two entries of one device share the connection; the device's events
	// reach the client by the first entry's id.
	int32_t first = addServer ();
	int32_t second = addServer ();
	ASSERT_NE (first, second);
	root->subscribe (uint32_t (second));
	ASSERT_TRUE (peerHears (0)) << "the Subscribe";
	answer (7, "OUT-1", 0.5f);
	ASSERT_TRUE (volumeArrives (0.5f));
	EXPECT_EQ (textOf (id), "OUT-1");
}
