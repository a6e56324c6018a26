// The simspeaker program found by discovery, and one scripted session that
// the program logs exactly as a speaker in the test's own process does.
// These run on the process's network manager and its network thread, in
// real time: the waits end on what they wait for.

#include "InProcessSpeakers.h"
#include "storage/Md5.h"
#include "SpeakerProcess.h"

#include "client/ClientRootComponent.h"
#include "devicenet/ZQNet.h"
#include "params/IParameter.h"
#include "support/EventBell.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace SimSpeaker;

namespace {

/** A plain server observer: the texts of every server added, and the ids removed. */
class WatchingObserver: public IServerObserver
{
public:
	struct Server
	{
		// The texts are copied into strings, a null one becoming empty, so the test can read them
		// after the callback has returned.
		int32_t id;
		std::string name, cat, pid;
	};

	void serverAdded (int32_t id, const ServerRecord* record) override
	{
		// The lists are shared between the thread that delivers the callbacks and the waiting
		// test, so both sides touch them only under the mutex.
		std::lock_guard<std::mutex> guard (mutex);
		added.push_back (
			{id, record->name ? record->name : "", record->cat ? record->cat : "", record->pid ? record->pid : ""});
		changed.notify_all ();
	}
	void serverRemoved (int32_t id) override
	{
		std::lock_guard<std::mutex> guard (mutex);
		removed.push_back (id);
		changed.notify_all ();
	}
	void serverChanged (int32_t) override {}

	/** The server with that pid, once added; 0 after the time. */
	int32_t waitForPid (const std::string& pid, Server* found = nullptr, int seconds = 20)
	{
		std::unique_lock<std::mutex> lock (mutex);
		int32_t id = 0;
		// The condition is tested before the first sleep and the list is never cleared, so a
		// server added before the call is found as well. The loop runs to the end, so with several
		// entries of one pid the last added wins.
		changed.wait_for (lock, std::chrono::seconds (seconds), [&] {
			for (const Server& server : added)
				if (server.pid == pid)
				{
					id = server.id;
					if (found)
						*found = server;
				}
			return id != 0;
		});
		return id;
	}
	bool waitForRemoval (int32_t id, int seconds = 20)
	{
		// As with added servers, a removal that came before the call counts. False means that the
		// time ran out.
		std::unique_lock<std::mutex> lock (mutex);
		return changed.wait_for (lock, std::chrono::seconds (seconds),
		                         [&] { return std::find (removed.begin (), removed.end (), id) != removed.end (); });
	}

private:
	std::mutex mutex;
	std::condition_variable changed;
	std::vector<Server> added;
	std::vector<int32_t> removed;
};

/** The process's network manager, started, with an observer, for one test. */
class ProcessNetwork
{
public:
	ProcessNetwork ()
	: manager (*ZQGetNetworkManager ())
	{
		// The observer is added only when startup returned 0; the tests assert started before they
		// use the manager.
		started = manager.startup (false) == 0 && manager.addServerObserver (&observer) == 0;
	}
	~ProcessNetwork ()
	{
		// The observer is a member and dies right after this body, so the manager has to let go of
		// it first. One more tick runs between that and the shutdown.
		manager.removeServerObserver (&observer);
		manager.processTick ();
		manager.shutdown ();
	}
	// A reference to the manager that ZQGetNetworkManager gives, not one owned here; consecutive
	// tests start and shut down the same object.
	INetworkManager& manager;
	WatchingObserver observer;
	bool started = false;
};

/** Sends bytes in blocks of 4096 with their total. */
class BytesSender final: public IFileTransferHandler
{
public:
	explicit BytesSender (std::vector<uint8_t> bytes)
	: bytes (std::move (bytes))
	{}
	bool fillBlock (FileDataEvent& record) override
	{
		// For the 10000-byte session file the blocks are 4096, 4096 and 1808 bytes at offsets 0,
		// 4096 and 8192. The status is chosen after done has moved on, so the third block is the
		// one marked kLast. An empty file would give a single block of length 0, also kLast.
		size_t count = bytes.size () - done < 4096 ? bytes.size () - done : 4096;
		record.offset = uint32_t (done);
		record.totalSize = uint32_t (bytes.size ());
		std::memcpy (record.data, bytes.data () + done, count);
		record.length = uint16_t (count);
		done += count;
		record.status = done < bytes.size () ? FileDataEvent::kMore : FileDataEvent::kLast;
		return true;
	}
	bool onBlock (const FileDataEvent&, double) override { return true; }
	// Only notes the call and deletes nothing, because the sender lives on the stack of
	// Session::play, which waits for this flag.
	void release () override { released = true; }

	std::vector<uint8_t> bytes;
	size_t done = 0;
	bool released = false;
};

/** The network manager's process tick: the longest a test waits for an event
    before it ticks again. */
constexpr std::chrono::milliseconds kTick (10);

/** The raw peer's command that answers its frames once it holds more than
    count of them, or after one tick. */
std::string framesAfter (size_t count)
{
	// With a count of 3 this gives "frames 3 10".
	return "frames " + std::to_string (count) + " " + std::to_string (kTick.count ());
}

std::vector<uint8_t> sessionFile ()
{
	std::vector<uint8_t> bytes (10000);
	// The product alone would repeat every 256 bytes; the shifted index breaks that, so byte 0 is
	// 0 and byte 256 is 2. A block stored at the wrong offset therefore shows. The content is the
	// same on each call, which lets both runs be compared.
	for (size_t i = 0; i < bytes.size (); i++)
		bytes[i] = uint8_t ((i * 31) ^ (i >> 7));
	return bytes;
}

/** The session: Subscribe, three PV, a 10000-byte Stor through zqnet alone, Unsubscribe. */
struct Session
{
	std::function<void (ZqEventRecord&)> send; ///< a record to the speaker (ids are set)
	// Drives the network until the condition holds, and returns false if it does not in time. Each
	// host supplies its own: the in-process speakers run their simulation, the real program is
	// waited for in real time.
	std::function<bool (std::function<bool ()>)> runUntil;
	IFileTransferManager* transfers = nullptr;
	uint32_t from = 0;
	uint32_t to = 0;

	// The steps run in the order of the expected log lines. False means the transfer was not
	// accepted or did not end in time; Unsubscribe is then not sent.
	bool play ()
	{
		std::string subscribe = subscribeText (19021, "");
		auto message = EventRecordTest::plainRecord<JsonMessageEvent> (from, to);
		// The record points into the string and holds no text of its own, so subscribe must stay
		// alive until send has returned.
		message.data = reinterpret_cast<const uint8_t*> (subscribe.data ());
		message.length = uint32_t (subscribe.size ());
		send (message);
		const char* paths[] = {"Speaker/line/ch1/volume", "Speaker/line/ch1/mute", "Speaker/output/ch2/gain"};
		float values[] = {0.25f, 1.0f, 0.75f};
		for (int i = 0; i < 3; i++)
		{
			auto value = ManagerTest::paramValue (from, to, paths[i], values[i]);
			send (value);
		}
		BytesSender sender (sessionFile ());
		auto request = EventRecordTest::plainRecord<FileRequestEvent> (from, to);
		request.verb = zqFourCC ('S', 't', 'o', 'r');
		std::snprintf (request.path, sizeof (request.path), "presets/session.bin");
		// The wait also protects the sender's lifetime: it is a local the transfer manager works
		// with until release. Going on only after that also keeps Unsubscribe behind the "stored"
		// line in the log.
		if (transfers->sendRequest (request, &sender, 0) != 0 || !runUntil ([&] { return sender.released; }))
			return false;
		std::string unsubscribe = "{\"id\":\"Unsubscribe\",\"url\":\"\"}";
		auto goodbye = EventRecordTest::plainRecord<JsonMessageEvent> (from, to);
		goodbye.data = reinterpret_cast<const uint8_t*> (unsubscribe.data ());
		goodbye.length = uint32_t (unsubscribe.size ());
		send (goodbye);
		return true;
	}
};

// The log's fixed beginning. The test appends the "stored" line, whose digest it computes from the
// file, and then "Unsubscribe".
const std::vector<std::string> kSessionLog = {
	"Subscribe name 'Zelt Control' encoding 19021 options ''",
	"PV Speaker/line/ch1/volume 0.25 flags 0",
	"PV Speaker/line/ch1/mute 1 flags 0",
	"PV Speaker/output/ch2/gain 0.75 flags 0",
	"FR Stor presets/session.bin",
};

} // namespace

TEST (SimSpeakerProgram, AnAnnouncedSpeakerReachesAPlainObserverWithItsTextsAndGoesWhenWithdrawn)
{
	ASSERT_TRUE (SocketTest::insidePrivateNamespace ());
	ProcessNetwork network;
	ASSERT_TRUE (network.started);
	SpeakerProcess program (ZC_SIMSPEAKER, {"--type", "ZeltJ5/1.4", "--pid", "SIM-0001", "--count", "2"});
	// The program prints the number of its speakers once it is ready, so reading this line first
	// keeps the waits below from covering its start as well.
	ASSERT_EQ (program.readLine (), "ready 2");
	WatchingObserver::Server found {};
	// serverRemoved passes nothing but an id, so the id found here is what the removal is matched
	// against after the withdrawal.
	int32_t id = network.observer.waitForPid ("SIM-0001", &found);
	ASSERT_NE (id, 0);
	EXPECT_EQ (found.name, "ZeltJ5/1.4");
	EXPECT_EQ (found.cat, "SPK");
	EXPECT_NE (network.observer.waitForPid ("SIM-0002"), 0) << "the second speaker counts its pid on";

	EXPECT_EQ (program.command ("withdraw"), std::vector<std::string> {"ok"});
	EXPECT_TRUE (network.observer.waitForRemoval (id));
}

TEST (SimSpeakerProgram, AScriptedSessionLogsTheSameInProcessAndAgainstTheProgram)
{
	ASSERT_TRUE (SocketTest::insidePrivateNamespace ());
	std::vector<uint8_t> file = sessionFile ();
	std::vector<std::string> expected = kSessionLog;
	expected.push_back ("stored presets/session.bin 10000 bytes md5 " + md5Hex (file.data (), file.size ()));
	expected.push_back ("Unsubscribe");

	std::vector<std::string> inProcessLog;
	std::vector<uint8_t> inProcessEntry;
	{
		// The block ends the in-process speakers before the process's network starts, where the
		// program plays the same pid. What is compared later is copied out first.
		InProcessSpeakers sim;
		ASSERT_NE (sim.add ("ZeltJ5/1.4", "SIM-0001", familyImage ("ZeltJ5")), nullptr);
		Session session;
		session.send = [&] (ZqEventRecord& record) { sim.client.manager.sendEvent (&record, false); };
		session.runUntil = [&] (std::function<bool ()> done) { return sim.run (done); };
		session.transfers = &sim.client.manager.getFileTransferManager ();
		session.from = uint32_t (sim.endpoint.id);
		session.to = uint32_t (sim.serverId ());
		ASSERT_TRUE (session.play ());
		// Sending does not mean the speaker has handled the record, so the log is read only when
		// its last line is the last step.
		ASSERT_TRUE (sim.run ([&] { return sim.speaker ().getLog ().back () == "Unsubscribe"; }));
		inProcessLog = sim.speaker ().getLog ();
		inProcessEntry = *sim.speaker ().getFiles ().findEntry ("presets/session.bin");
	}
	EXPECT_EQ (inProcessLog, expected);

	ProcessNetwork network;
	ASSERT_TRUE (network.started);
	SpeakerProcess program (ZC_SIMSPEAKER, {"--type", "ZeltJ5/1.4", "--pid", "SIM-0001"});
	ASSERT_EQ (program.readLine (), "ready 1");
	int32_t serverId = network.observer.waitForPid ("SIM-0001");
	ASSERT_NE (serverId, 0);
	struct Client: INetworkEndpoint
	{
		int32_t onEvent (EventObject* event, ZqEventRecord* record) override
		{
			int32_t result;
			// File data, status and abort records go to the file transfer manager, which moves the
			// Stor forward; the rest goes to the network manager.
			if (record->type == FileDataEvent::kType || record->type == FileStatusEvent::kType ||
			    record->type == FileAbortEvent::kType)
				result = ZQGetFileTransferManager ()->onEvent (event, record);
			else
				result = ZQGetNetworkManager ()->onEvent (event, record);
			// The bell rings after the record has been handled, so a test it wakes finds the
			// handler's effects in place.
			heard.ring ();
			return result;
		}
		void onNetworkState (bool) override {}
		void onIdle (int64_t) override {}
		TestSupport::EventBell heard;
	} client;
	int32_t clientId = 0;
	ASSERT_EQ (network.manager.addEndpoint (&clientId, &client), 0);
	// Between process ticks the test sleeps until the client hears an event.
	auto runUntil = [&] (std::function<bool ()> done) {
		auto deadline = std::chrono::steady_clock::now () + std::chrono::seconds (20);
		while (std::chrono::steady_clock::now () < deadline)
		{
			// The count is taken before the tick. An event that arrives during the tick or the
			// check then already lies past seen, and the wait returns at once instead of sleeping
			// through it.
			uint64_t seen = client.heard.count ();
			network.manager.processTick ();
			if (done ())
				return true;
			client.heard.waitPast (seen, kTick);
		}
		return false;
	};
	Session session;
	session.send = [&] (ZqEventRecord& record) { network.manager.sendEvent (&record, false); };
	session.runUntil = runUntil;
	session.transfers = ZQGetFileTransferManager ();
	session.from = uint32_t (clientId);
	session.to = uint32_t (serverId);
	ASSERT_TRUE (session.play ());
	std::vector<std::string> programLog;
	// Each round asks the program for its whole log, and programLog keeps the last answer for the
	// comparison below.
	ASSERT_TRUE (runUntil ([&] {
		programLog = program.command ("log");
		return !programLog.empty () && programLog.back () == "Unsubscribe";
	}));
	EXPECT_EQ (programLog, inProcessLog);

	std::string hex;
	// The entry may come as several lines of hex digits, which are joined before comparing.
	for (const std::string& line : program.command ("entry presets/session.bin"))
		hex += line;
	std::string expectedHex;
	// Two digits and the closing zero.
	char digits[3];
	for (uint8_t byte : inProcessEntry)
	{
		std::snprintf (digits, sizeof (digits), "%02x", byte);
		expectedHex += digits;
	}
	EXPECT_EQ (hex, expectedHex) << "the stored entry, byte for byte";
	// The client is a local declared after the network and is destroyed before it, so it must be
	// taken out of the manager here.
	network.manager.removeEndpoint (&client);
}

TEST (RawPythonPeer, RecordsTheFramesItGetsAndSendsFramesBack)
{
	ASSERT_TRUE (SocketTest::insidePrivateNamespace ());
	ProcessNetwork network;
	ASSERT_TRUE (network.started);
	SpeakerProcess peer ("/usr/bin/python3", {ZC_SOURCE_DIR "/tests/support/simspeaker/rawpeer.py"});
	std::string portLine = peer.readLine ();
	ASSERT_EQ (portLine.rfind ("port ", 0), 0u) << portLine;
	// Skips the five characters of "port " checked above.
	int port = std::atoi (portLine.c_str () + 5);

	struct Client: INetworkEndpoint
	{
		int32_t onEvent (EventObject*, ZqEventRecord* record) override
		{
			// Only a PV is kept. The loop at the end of the test takes a non-empty path as the
			// sign that it came, so path and value are set under one lock.
			if (record->type == ParamValueEvent::kType)
			{
				const auto* value = static_cast<const ParamValueEvent*> (record);
				std::lock_guard<std::mutex> guard (mutex);
				path = value->path;
				position = value->value;
				source = record->a;
				heard.notify_all ();
			}
			return 0;
		}
		void onNetworkState (bool) override {}
		void onIdle (int64_t) override {}
		std::mutex mutex;
		std::condition_variable heard;
		std::string path;
		float position = 0;
		uint32_t source = 0;
	} client;
	int32_t clientId = 0;
	ASSERT_EQ (network.manager.addEndpoint (&clientId, &client), 0);
	int32_t serverId = 0;
	ServerRecord record {sizeof (ServerRecord), "Raw", "SPK", "", "RAW-1", 0};
	// 7 is the peer's own endpoint id, and serverId receives the local id for it. A record
	// addressed to serverId therefore leaves with 7 in its frame, as checked below.
	ASSERT_EQ (network.manager.addRemoteServer (&serverId, "127.0.0.1", port, 0, 7, &record), 0);

	auto alive = EventRecordTest::plainRecord<KeepAliveEvent> (uint32_t (clientId), uint32_t (serverId));
	ASSERT_EQ (network.manager.sendEvent (&alive, false), 0);
	std::vector<std::string> frames;
	auto deadline = std::chrono::steady_clock::now () + std::chrono::seconds (20);
	while (frames.empty () && std::chrono::steady_clock::now () < deadline)
	{
		network.manager.processTick ();
		frames = peer.command (framesAfter (0));
	}
	ASSERT_FALSE (frames.empty ());
	// Type KA (big-endian), then the ids: the sender's, and 7 on the peer.
	EXPECT_EQ (frames.back ().substr (0, 4), "4b41");
	// Two hex digits make a byte: the type takes digits 0 to 3, the sender's id 4 to 7, the
	// receiver's 8 to 11. Ids have their low byte first, so 7 reads "0700".
	EXPECT_EQ (frames.back ().substr (8, 4), "0700");

	// A PV from the peer's endpoint 7: path, flags, value 0.5.
	char payload[128];
	// The order is type, sender 7, receiver, with the low byte of each id first; a clientId of
	// 0x0102 would end the text in "0201".
	std::snprintf (payload, sizeof (payload), "5056%02x%02x%02x%02x", 7, 0, clientId & 0xFF, (clientId >> 8) & 0xFF);
	std::string hex = payload;
	for (char c : std::string ("Speaker/line/ch1/volume"))
	{
		std::snprintf (payload, sizeof (payload), "%02x", uint8_t (c));
		hex += payload;
	}
	// The path's closing zero, 16-bit flags 0, and 0.5 as a little-endian float: 0x3F000000 is
	// sent as 00 00 00 3f.
	hex += "00"
		   "0000"
		   "0000003f";
	ASSERT_EQ (peer.command ("send " + hex), std::vector<std::string> {"ok"});
	deadline = std::chrono::steady_clock::now () + std::chrono::seconds (20);
	{
		// The endpoint's lock is never held across the manager's calls: the
		// manager takes it inside its own when it delivers.
		std::unique_lock<std::mutex> guard (client.mutex);
		while (client.path.empty () && std::chrono::steady_clock::now () < deadline)
		{
			guard.unlock ();
			network.manager.processTick ();
			guard.lock ();
			client.heard.wait_for (guard, kTick, [&] { return !client.path.empty (); });
		}
		EXPECT_EQ (client.path, "Speaker/line/ch1/volume");
		EXPECT_FLOAT_EQ (client.position, 0.5f);
	}
	network.manager.removeEndpoint (&client);
}

TEST (RawPythonPeer, AVolumeOf0DbLeavesTheClientAsTheExactPvBytes)
{
	ASSERT_TRUE (SocketTest::insidePrivateNamespace ());
	char folder[] = "/tmp/zc-rawpv-XXXXXX";
	ASSERT_NE (mkdtemp (folder), nullptr);
	// Set before the client component is made and kept under the temporary folder, which is
	// deleted at the end of the test.
	ClientConnection::setIdentifierFolder (std::string (folder) + "/settings");
	ProcessNetwork network;
	ASSERT_TRUE (network.started);
	SpeakerProcess peer ("/usr/bin/python3", {ZC_SOURCE_DIR "/tests/support/simspeaker/rawpeer.py"});
	std::string portLine = peer.readLine ();
	ASSERT_EQ (portLine.rfind ("port ", 0), 0u) << portLine;
	int32_t serverId = 0;
	ServerRecord record {sizeof (ServerRecord), "Raw", "SPK", "", "RAW-2", 0};
	ASSERT_EQ (
		network.manager.addRemoteServer (&serverId, "127.0.0.1", std::atoi (portLine.c_str () + 5), 0, 7, &record), 0);

	{
		// The inner block releases the root, with its endpoint, while the network is still
		// running.
		AutoPtr<ClientRootComponent> root (
			new ClientRootComponent (String (), &network.manager, ZQGetFileTransferManager ()));
		auto* speaker = new RemoteComponent (String ("Speaker"));
		auto* line = new RemoteComponent (String ("line"));
		auto* ch1 = new RemoteComponent (String ("ch1"));
		// The component names make up the path in the frame: Speaker/line/ch1 followed by the
		// parameter's name, volume.
		root->addComponent (speaker);
		speaker->addComponent (line);
		line->addComponent (ch1);
		IParameter* volume = ch1->getParams ().addFloat ("volume", 0, -80, 10);
		volume->setFlag (IParameter::kPublic, true);
		// Starts at -10 so that the later 0 is a change of value. On the range from -80 to 10, 0
		// dB lies at (0 + 80) / 90, about 0.8889.
		volume->setValue (Variant (-10.0), false);
		root->subscribe (uint32_t (serverId));
		volume->setValue (Variant (0.0), true);

		// The frame: "ZQ", version 1, the payload's length (16 bits, little-endian),
		// then type PV, the client's id, the peer's endpoint 7, the path with its
		// zero, 16-bit flags 0 and 80/90 as a float, packed without padding.
		char ids[16];
		std::snprintf (ids, sizeof (ids), "%02x%02x0700", root->getEndpointId () & 0xFF,
		               (root->getEndpointId () >> 8) & 0xFF);
		std::string payload = std::string ("5056") + ids;
		for (char c : std::string ("Speaker/line/ch1/volume"))
		{
			std::snprintf (ids, sizeof (ids), "%02x", uint8_t (c));
			payload += ids;
		}
		payload += "00"
				   "0000"
				   "398e633f";
		// Counts the bytes by hand: type 2, ids 4, path 23 and its zero, flags 2, float 4,
		// together 36 or 0x24.
		EXPECT_EQ (payload.size () / 2, 0x24u);

		std::string pv;
		size_t seen = 0;
		auto deadline = std::chrono::steady_clock::now () + std::chrono::seconds (20);
		while (pv.empty () && std::chrono::steady_clock::now () < deadline)
		{
			network.manager.processTick ();
			std::vector<std::string> frames = peer.command (framesAfter (seen));
			// Raising seen makes the next question wait for a frame beyond those already looked
			// at, instead of being answered at once with the same list.
			seen = std::max (seen, frames.size ());
			// Other frames, such as those of the subscription, are passed over. A "bad" one also
			// ends the loop, so it shows in the comparison rather than as a timeout.
			for (const std::string& frame : frames)
				if (frame.rfind ("5056", 0) == 0 || frame.rfind ("bad", 0) == 0)
					pv = frame;
		}
		// The peer records a frame only after its magic 5a 51 00 01, cut at the
		// length its header gives: these 36 bytes came as 5a 51 00 01 24 00 ...
		EXPECT_EQ (pv, payload);
		root->unsubscribe (false);
	}
	ClientConnection::setIdentifierFolder ("");
	(void)!std::system ((std::string ("rm -rf '") + folder + "'").c_str ());
}

TEST (SimSpeakerProgram, PlaysAtMost64SpeakersAndRefusesWhatItDoesNotKnow)
{
	ASSERT_TRUE (SocketTest::insidePrivateNamespace ());
	// Two counts outside 1 to 64, an option that does not exist, and one without its value. Input
	// comes from /dev/null, so the program cannot wait for commands from the terminal.
	for (const char* arguments : {" --count 65", " --count 0", " --colour blue", " --type"})
	{
		int status = std::system ((std::string (ZC_SIMSPEAKER) + arguments + " </dev/null >/dev/null 2>&1").c_str ());
		// WEXITSTATUS means something only for a process that ended by itself, so a crash is ruled
		// out first.
		ASSERT_TRUE (WIFEXITED (status)) << arguments;
		EXPECT_EQ (WEXITSTATUS (status), 2) << arguments;
	}
	// These arguments are well formed but the images cannot be found, which gives status 1 instead
	// of the 2 for arguments that are refused.
	int status = std::system (
		(std::string (ZC_SIMSPEAKER) + " --images /nonexistent --type XY/1 </dev/null >/dev/null 2>&1").c_str ());
	EXPECT_EQ (WEXITSTATUS (status), 1) << "no device image";
}
