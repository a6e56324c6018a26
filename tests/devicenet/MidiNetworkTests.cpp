#include "midi/MidiEventCodec.h"
#include "midi/MidiNetPort.h"
#include "midi/MidiNetworkManager.h"
#include "midi/MidiPortList.h"
#include "devicenet/ZQNet.h"

#include "ManagerTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

using namespace ManagerTest;

namespace {

/** Receives MIDI messages as a port owner or a connection's client. */
struct Receiver: IMidiReceiver
{
	struct Message
	{
		uint32_t data;
		Bytes sysex;
	};
	std::vector<Message> messages;
	void receive (const MidiMessage& message) override
	{
		Message copy {message.data, {}};
		if (message.sysex)
			copy.sysex.assign (message.sysex, message.sysex + message.sysexLength);
		messages.push_back (copy);
	}
};

/** Keeps the ports it is told of by id. */
struct PortObserver: IMidiPortObserver
{
	struct Port
	{
		std::string name;
		std::string tag;
		uint32_t serverId;
		uint32_t value;
		std::string serverName;
	};
	std::map<uint32_t, Port> ports;
	std::vector<uint32_t> removed;
	void portAdded (uint32_t id, const MidiPortRecord& port, const ServerRecord& server) override
	{
		ports[id] = {port.name, port.portName, port.serverId, port.value, server.name ? server.name : ""};
	}
	void portRemoved (uint32_t id) override
	{
		ports.erase (id);
		removed.push_back (id);
	}
	/** The id of the port with that tag on that server (any server for 0). */
	uint32_t idOf (const std::string& tag, int32_t serverId = 0) const
	{
		for (const auto& [id, port] : ports)
			if (port.tag == tag && (serverId == 0 || port.serverId == uint32_t (serverId)))
				return id;
		return 0;
	}
	/** The number of ports of a server. */
	size_t countOf (int32_t serverId) const
	{
		size_t count = 0;
		for (const auto& [id, port] : ports)
			count += port.serverId == uint32_t (serverId) ? 1 : 0;
		return count;
	}
};

/** Records the MIDI events it is handed, with their message counts. */
struct MidiEventRecorder: INetworkEndpoint
{
	struct Entry
	{
		uint32_t type;
		uint32_t count; ///< messages of MA; bytes of SS and 0x534C
	};
	std::vector<Entry> events;
	int32_t onEvent (EventObject*, ZqEventRecord* record) override
	{
		uint32_t count = 1;
		if (record->type == MidiShortListEvent::kType)
			count = static_cast<MidiShortListEvent*> (record)->count;
		else if (record->type == MidiSysExEvent::kType)
			count = static_cast<MidiSysExEvent*> (record)->length;
		else if (record->type == MidiSysExBlobEvent::kType)
			count = static_cast<MidiSysExBlobEvent*> (record)->length;
		events.push_back ({record->type, count});
		return 0;
	}
	void onNetworkState (bool) override {}
	void onIdle (int64_t) override {}
};

constexpr uint32_t kMidiOption = MidiNetworkManager::kMidiServerOption;

MidiPortRecord portDescription (uint32_t serverId, const char* name, const char* tag, uint32_t value = 7)
{
	MidiPortRecord record;
	record.serverId = serverId;
	record.value = value;
	record.name = name;
	record.portName = tag;
	return record;
}

MidiMessage shortMessage (uint32_t data)
{
	MidiMessage message;
	message.data = data;
	return message;
}

/** Two started nodes, each with a server that offers MIDI ports, each adding
    the other's server by hand; both manage their MIDI ports. Their discovery
    finds the servers too (under other ids), so what a test expects of a
    server is asked by that server's id. */
struct TwoNodes
{
	TwoNodes ()
	: a ("midi-a"),
	  b ("midi-b"),
	  serverA (a.manager, false),
	  serverB (b.manager, false)
	{
		MidiNetworkManager::instance (); // the process's manager exists beside the nodes'
		EXPECT_EQ (a.manager.startup (false), 0);
		EXPECT_EQ (b.manager.startup (false), 0);
		EXPECT_EQ (midiA ().addPortListener (&observerA), 0);
		EXPECT_EQ (midiB ().addPortListener (&observerB), 0);
		open (a, serverA, "A");
		open (b, serverB, "B");
	}
	~TwoNodes ()
	{
		midi (false);
		midiA ().removePortListener (&observerA);
		midiB ().removePortListener (&observerB);
	}

	static void open (Node& node, ClientEndpoint& server, const char* name)
	{
		ServerRecord record {sizeof (ServerRecord), name, "SPK", "", "", kMidiOption};
		EXPECT_EQ (node.manager.openServer (&server.id, &server, &record, 0), 0);
	}
	/** Each node adds the other's server; the MIDI managers query them at once. */
	void connect ()
	{
		ServerRecord recordB {sizeof (ServerRecord), "B", "SPK", "", "", kMidiOption};
		ServerRecord recordA {sizeof (ServerRecord), "A", "SPK", "", "", kMidiOption};
		ASSERT_EQ (a.manager.addRemoteServer (&bOnA, "127.0.0.1", b.network.getTcpPort (), 0, serverB.id, &recordB), 0);
		ASSERT_EQ (b.manager.addRemoteServer (&aOnB, "127.0.0.1", a.network.getTcpPort (), 0, serverA.id, &recordA), 0);
	}
	bool run (const std::function<bool ()>& done, int rounds = 200)
	{
		return ManagerTest::run (clock, {&a, &b}, done, rounds);
	}
	void midi (bool on) { midiA ().setMidiEnabled (on); }

	MidiNetworkManager& midiA () { return a.manager.getMidiManager (); }
	MidiNetworkManager& midiB () { return b.manager.getMidiManager (); }

	ManualClock clock;
	Node a;
	Node b;
	ClientEndpoint serverA;
	ClientEndpoint serverB;
	PortObserver observerA;
	PortObserver observerB;
	int32_t bOnA = 0;
	int32_t aOnB = 0;
};

} // namespace

TEST (MidiNetwork, EachNodeSeesTheOthersPortsAndMidiTravelsBothWays)
{
	TwoNodes nodes;
	Receiver synth, drums, keys;
	int32_t synthId = 0, drumsId = 0, keysId = 0;
	ASSERT_EQ (nodes.midiB ().createPort (&synthId, &synth, portDescription (nodes.serverB.id, "Synth", "synth-1", 11)),
	           0);
	ASSERT_EQ (nodes.midiB ().createPort (&drumsId, &drums, portDescription (nodes.serverB.id, "Drums", "drums-1")), 0);
	ASSERT_EQ (nodes.midiA ().createPort (&keysId, &keys, portDescription (nodes.serverA.id, "Keys", "keys-1")), 0);
	EXPECT_EQ (synthId, 100);
	EXPECT_EQ (drumsId, 101);
	// The node's own ports are told to its listener at once.
	EXPECT_EQ (nodes.observerB.ports.size (), 2u);
	EXPECT_EQ (nodes.observerB.ports[100].serverName, "B");

	nodes.connect ();
	ASSERT_TRUE (nodes.run (
		[&] { return nodes.observerA.countOf (nodes.bOnA) == 2 && nodes.observerB.countOf (nodes.aOnB) == 1; }));
	uint32_t remoteSynth = nodes.observerA.idOf ("synth-1", nodes.bOnA);
	ASSERT_NE (remoteSynth, 0u);
	EXPECT_EQ (nodes.observerA.ports[remoteSynth].name, "Synth");
	EXPECT_EQ (nodes.observerA.ports[remoteSynth].value, 11u);
	EXPECT_EQ (nodes.observerA.ports[remoteSynth].serverName, "B");
	EXPECT_NE (nodes.observerB.idOf ("keys-1", nodes.aOnB), 0u);

	// A client on A connects to B's synth: messages flow both ways.
	Receiver client;
	ASSERT_EQ (nodes.midiA ().connectPort (int32_t (remoteSynth), &client), 0);
	ASSERT_TRUE (nodes.run ([&] {
		auto* port = nodes.midiB ().getTable ().findPort (uint32_t (synthId), true);
		return port && port->connections.count () == 1;
	}));
	EXPECT_EQ (nodes.midiA ().sendThroughPort (int32_t (remoteSynth), shortMessage (0x403C90)), 0);
	ASSERT_TRUE (nodes.run ([&] { return !synth.messages.empty (); }));
	EXPECT_EQ (synth.messages[0].data, 0x403C90u);
	EXPECT_EQ (nodes.midiB ().deliverToPort (synthId, shortMessage (0x7F07B0)), 0);
	ASSERT_TRUE (nodes.run ([&] { return !client.messages.empty (); }));
	EXPECT_EQ (client.messages[0].data, 0x7F07B0u);

	// Disconnecting tells the port, which drops its connection.
	EXPECT_EQ (nodes.midiA ().disconnectPort (int32_t (remoteSynth), &client), 0);
	EXPECT_EQ (nodes.midiA ().disconnectPort (int32_t (remoteSynth), &client), 100);
	ASSERT_TRUE (nodes.run (
		[&] { return nodes.midiB ().getTable ().findPort (uint32_t (synthId), true)->connections.isEmpty (); }));

	// A removed port leaves A's list at the next port list; so does the last one.
	EXPECT_EQ (nodes.midiB ().removePort (drumsId), 0);
	EXPECT_EQ (nodes.midiB ().removePort (drumsId), 100);
	size_t removedBefore = nodes.observerA.removed.size ();
	nodes.midiA ().serverChanged (nodes.bOnA);
	ASSERT_TRUE (nodes.run ([&] { return nodes.observerA.countOf (nodes.bOnA) == 1; }));
	EXPECT_NE (nodes.observerA.idOf ("synth-1", nodes.bOnA), 0u);
	EXPECT_EQ (nodes.midiB ().removePort (synthId), 0);
	nodes.midiA ().serverChanged (nodes.bOnA);
	ASSERT_TRUE (nodes.run ([&] { return nodes.observerA.countOf (nodes.bOnA) == 0; }));
	EXPECT_GE (nodes.observerA.removed.size (), removedBefore + 2);

	// The last listener gone, the remote ports go with it.
	size_t knownOnB = nodes.observerB.ports.size ();
	size_t removedOnB = nodes.observerB.removed.size ();
	EXPECT_EQ (nodes.midiB ().removePortListener (&nodes.observerB), 0);
	EXPECT_EQ (nodes.observerB.ports.size (), knownOnB);
	EXPECT_EQ (nodes.observerB.removed.size (), removedOnB) << "a removed listener is told nothing";
	Core::Vector<MidiPort*> remote;
	nodes.midiB ().getTable ().collectRemotePorts (0, remote);
	EXPECT_TRUE (remote.isEmpty ());
}

TEST (MidiNetwork, ShortMessagesAreBatchedWhileMidiIsOnAndFlushedEvery20Milliseconds)
{
	TwoNodes nodes;
	nodes.connect ();
	MidiEventRecorder recorder;
	int32_t recorderId = 0;
	ASSERT_EQ (nodes.b.manager.addEndpoint (&recorderId, &recorder), 0);
	nodes.run ([] { return false; }, 3);

	// A port on A that mirrors a port of B whose endpoint is the recorder.
	MidiNetPort port (nodes.a.manager, "P", "p", uint32_t (nodes.bOnA), 0, nullptr);
	port.configure (uint32_t (recorderId));
	ASSERT_NE (port.getTarget (), 0u);

	nodes.midi (true);
	port.onIdle (nodes.clock.now (), true);
	for (uint32_t i = 0; i < 16; i++)
		EXPECT_TRUE (port.send (shortMessage (0x90 | i << 8 | 0x40 << 16)));
	EXPECT_EQ (port.countBatched (), 1);
	ASSERT_TRUE (nodes.run ([&] { return !recorder.events.empty (); }, 50));
	ASSERT_EQ (recorder.events.size (), 1u);
	EXPECT_EQ (recorder.events[0].type, MidiShortListEvent::kType);
	EXPECT_EQ (recorder.events[0].count, 15u);

	int64_t flushed = nodes.clock.now ();
	port.onIdle (flushed, false);
	EXPECT_EQ (port.countBatched (), 0) << "at least 20 ms have passed since the batch began";
	ASSERT_TRUE (port.send (shortMessage (0x80)));
	port.onIdle (flushed + 19, false);
	EXPECT_EQ (port.countBatched (), 1) << "19 ms: not yet";
	port.onIdle (flushed + 20, false);
	EXPECT_EQ (port.countBatched (), 0);

	// A system-exclusive message sends what is batched first, then goes alone.
	Bytes sysex (600, 0x11);
	for (uint16_t length : {512, 513})
	{
		ASSERT_TRUE (port.send (shortMessage (0xF8)));
		MidiMessage message;
		message.data = 0xF0;
		message.sysex = sysex.data ();
		message.sysexLength = length;
		EXPECT_TRUE (port.send (message));
		EXPECT_EQ (port.countBatched (), 0);
	}
	ASSERT_TRUE (nodes.run ([&] { return recorder.events.size () == 7; }, 50));
	const uint32_t types[] = {MidiShortListEvent::kType, MidiShortListEvent::kType, MidiShortListEvent::kType,
	                          MidiSysExEvent::kType,     MidiShortListEvent::kType, MidiSysExBlobEvent::kType};
	for (size_t i = 1; i < 7; i++)
		EXPECT_EQ (recorder.events[i].type, types[i - 1]) << i;
	EXPECT_EQ (recorder.events[4].count, 512u);
	EXPECT_EQ (recorder.events[6].count, 513u);

	// With MIDI off every short message goes at once as MM.
	nodes.midi (false);
	EXPECT_TRUE (port.send (shortMessage (0x90)));
	EXPECT_EQ (port.countBatched (), 0);
	ASSERT_TRUE (nodes.run ([&] { return recorder.events.size () == 8; }, 50));
	EXPECT_EQ (recorder.events[7].type, MidiShortEvent::kType);
	nodes.b.manager.removeEndpoint (&recorder);
}

TEST (MidiNetwork, BatchOfALocalPortReachesItsOwnerThroughTheManagersIdleCalls)
{
	TwoNodes nodes;
	Receiver owner;
	int32_t id = 0;
	ASSERT_EQ (nodes.midiA ().createPort (&id, &owner, portDescription (nodes.serverA.id, "Loop", "loop")), 0);
	nodes.midi (true);
	for (uint32_t i = 0; i < 16; i++)
		EXPECT_EQ (nodes.midiA ().sendThroughPort (id, shortMessage (0x90 | i << 8)), 0);
	ASSERT_TRUE (nodes.run ([&] { return owner.messages.size () == 16; }, 20));
	for (uint32_t i = 0; i < 16; i++)
		EXPECT_EQ (owner.messages[i].data, 0x90 | i << 8) << "in order";
}

TEST (MidiNetwork, PortListsAreReadAsFarAsTheirRecordsGo)
{
	ManualClock clock;
	Node node ("midi-lists");
	MidiNetworkManager& midi = node.manager.getMidiManager ();
	PortObserver observer;
	ASSERT_EQ (node.manager.startup (false), 0);
	ASSERT_EQ (midi.addPortListener (&observer), 0);

	auto entry = [] (const char* name, const char* tag, int32_t kind = 0) {
		MidiPortListEntry e;
		std::snprintf (e.name, sizeof (e.name), "%s", name);
		std::snprintf (e.tag, sizeof (e.tag), "%s", tag);
		e.kind = kind;
		return e;
	};
	auto apply = [&] (uint32_t server, Bytes blob) {
		BinaryObjectEvent list {};
		list.type = BinaryObjectEvent::kType;
		list.size = sizeof (list);
		list.a = server;
		list.kind = MidiPortList::kKind;
		list.data = blob.data ();
		list.length = uint32_t (blob.size ());
		midi.applyPortList (list);
	};
	auto blobOf = [] (std::vector<MidiPortListEntry> entries) {
		uint8_t buffer[1 + MidiPortList::kMaxRecords * MidiPortList::kRecordSize];
		uint32_t length = MidiPortList::write (buffer, entries.data (), int32_t (entries.size ()));
		return Bytes (buffer, buffer + length);
	};
	auto tags = [&] {
		std::string all;
		for (const auto& [id, port] : observer.ports)
			all += port.tag + "@" + std::to_string (port.serverId) + " ";
		return all;
	};

	// Count 5 but one record present: one port.
	Bytes one = blobOf ({entry ("In", "in")});
	one[0] = 5;
	ASSERT_EQ (one.size (), 77u);
	apply (300, one);
	EXPECT_EQ (tags (), "in@300 ");
	// A count larger than the bytes, with a record cut short: the whole records only.
	Bytes cut = blobOf ({entry ("In", "in"), entry ("Out", "out")});
	cut[0] = 200;
	cut.pop_back ();
	apply (300, cut);
	EXPECT_EQ (tags (), "in@300 ");
	// Kind 1, empty texts and repeated tags are skipped; texts without their zero are cut to 31.
	MidiPortListEntry unterminated = entry ("", "long");
	std::memset (unterminated.name, 'N', sizeof (unterminated.name));
	Bytes mixed = blobOf ({entry ("In", "in"), entry ("Odd", "odd", 1), entry ("", "noname"), entry ("X", ""),
	                       entry ("Out", "out"), entry ("Out2", "out"), unterminated});
	apply (300, mixed);
	EXPECT_EQ (tags (), "in@300 out@300 long@300 ");
	EXPECT_EQ (observer.ports[observer.idOf ("long")].name, std::string (31, 'N'));
	// Repeating every tag changes nothing; another server's list touches only its ports.
	size_t removedBefore = observer.removed.size ();
	apply (300, mixed);
	apply (301, blobOf ({entry ("In", "in")}));
	EXPECT_EQ (tags (), "in@300 out@300 long@300 in@301 ");
	EXPECT_EQ (observer.removed.size (), removedBefore);
	// A list without a tag removes that port; an empty list (or none at all) removes every port of the server.
	apply (300, blobOf ({entry ("Out", "out")}));
	EXPECT_EQ (tags (), "out@300 in@301 ");
	apply (301, Bytes {});
	apply (300, Bytes {0});
	EXPECT_EQ (tags (), "");
	// A list from no server is ignored rather than read as every server's.
	apply (300, blobOf ({entry ("In", "in")}));
	apply (0, Bytes {0});
	EXPECT_EQ (tags (), "in@300 ");
	EXPECT_EQ (midi.removePortListener (&observer), 0);
}

TEST (MidiNetwork, ManagerOperationsRefuseBadArguments)
{
	Node node ("midi-args");
	MidiNetworkManager& midi = node.manager.getMidiManager ();
	PortObserver observer;
	Receiver owner;
	int32_t id = 0;
	EXPECT_EQ (midi.addPortListener (nullptr), 101);
	EXPECT_EQ (midi.addPortListener (&observer), 1001) << "not started";
	EXPECT_EQ (midi.removePortListener (nullptr), 101);

	MidiPortRecord good = portDescription (5, "Name", "tag");
	struct Case
	{
		const char* what;
		MidiPortRecord record;
		IMidiReceiver* owner;
	};
	MidiPortRecord noSize = good, noName = good, noTag = good, noServer = good, reserved = good;
	noSize.size = 0;
	noName.name = "";
	noTag.portName = nullptr;
	noServer.serverId = 0;
	reserved.kind = 1;
	for (const Case& c : {Case {"first value 0", noSize, &owner}, Case {"empty name", noName, &owner},
	                      Case {"no tag", noTag, &owner}, Case {"server 0", noServer, &owner},
	                      Case {"reserved word", reserved, &owner}, Case {"no owner", good, nullptr}})
		EXPECT_EQ (midi.createPort (&id, c.owner, c.record), 101) << c.what;
	EXPECT_EQ (midi.removePort (0), 101);
	EXPECT_EQ (midi.removePort (100), 100);
	EXPECT_EQ (midi.connectPort (100, &owner), 100);
	EXPECT_EQ (midi.disconnectPort (100, &owner), 100);
	EXPECT_EQ (midi.deliverToPort (100, shortMessage (0x90)), 100);
	EXPECT_EQ (midi.sendThroughPort (100, shortMessage (0x90)), 100);

	// Ids are reused: the next port gets the id the last one gave back.
	ASSERT_EQ (midi.createPort (&id, &owner, good), 0);
	EXPECT_EQ (id, 100);
	int32_t second = 0;
	ASSERT_EQ (midi.createPort (&second, &owner, portDescription (5, "Two", "two")), 0);
	EXPECT_EQ (second, 101);
	EXPECT_EQ (midi.removePort (id), 0);
	ASSERT_EQ (midi.createPort (&id, &owner, portDescription (5, "Three", "three")), 0);
	EXPECT_EQ (id, 100);
	// A local client's connection: deliverToAll is true with it, false with one without client.
	EXPECT_EQ (midi.deliverToPort (id, shortMessage (0x90)), 0) << "no connections";
	Receiver client;
	ASSERT_EQ (midi.connectPort (id, &client), 0);
	EXPECT_EQ (midi.deliverToPort (id, shortMessage (0x91)), 0);
	ASSERT_EQ (client.messages.size (), 1u);
	EXPECT_EQ (ZQGetMIDINetworkManager (), static_cast<IMIDINetworkManager*> (&MidiNetworkManager::instance ()));
}

TEST (MidiNetwork, EventsFromTheNetworkBecomeMessagesWithinTheirRecords)
{
	Receiver receiver;
	MidiShortListEvent list {};
	list.type = MidiShortListEvent::kType;
	list.count = 3;
	for (uint8_t i = 0; i < 9; i++)
		list.messages[i] = uint8_t (i + 1);
	EXPECT_TRUE (MidiEventCodec::deliver (list, &receiver));
	ASSERT_EQ (receiver.messages.size (), 3u);
	EXPECT_EQ (receiver.messages[0].data, 0x030201u);
	EXPECT_EQ (receiver.messages[2].data, 0x090807u);
	EXPECT_TRUE (MidiEventCodec::deliver (list, nullptr)) << "taken without a receiver";

	receiver.messages.clear ();
	list.count = 200;
	EXPECT_TRUE (MidiEventCodec::deliver (list, &receiver));
	EXPECT_EQ (receiver.messages.size (), 15u) << "a count beyond the array is cut to it";

	MidiSysExEvent sysex {};
	sysex.type = MidiSysExEvent::kType;
	sysex.length = 9000;
	receiver.messages.clear ();
	EXPECT_TRUE (MidiEventCodec::deliver (sysex, &receiver));
	EXPECT_EQ (receiver.messages[0].sysex.size (), 512u);
	EXPECT_EQ (receiver.messages[0].data, 0xF0u);

	ZqEventRecord other {ParamValueEvent::kType, sizeof (ParamValueEvent), 0, 0};
	EXPECT_FALSE (MidiEventCodec::deliver (other, &receiver));
}

TEST (MidiNetwork, ConnectionAnnouncementsMakeOneConnectionPerSourceAndIgnoreSourceZero)
{
	Node node ("midi-announce");
	Receiver owner;
	MidiNetPort port (node.manager, "Port", "port", 1, 0, &owner);
	auto announce = [&] (uint32_t source, uint32_t kind) {
		BinaryObjectEvent record {};
		record.type = BinaryObjectEvent::kType;
		record.size = sizeof (record);
		record.a = source;
		record.kind = kind;
		EXPECT_EQ (port.onEvent (record), 0) << "never kept";
	};
	announce (77, MidiNetPort::kConnectKind);
	announce (77, MidiNetPort::kConnectKind);
	announce (78, MidiNetPort::kConnectKind);
	EXPECT_EQ (port.connections.count (), 2);

	// A local client's connection has no endpoint id: source 0 must not reach it.
	Receiver client;
	MidiNetConnection* local = new MidiNetConnection (node.manager);
	local->client = &client;
	port.addConnection (local);
	announce (0, MidiNetPort::kDisconnectKind);
	announce (0, MidiNetPort::kConnectKind);
	EXPECT_EQ (port.connections.count (), 3);
	announce (77, MidiNetPort::kDisconnectKind);
	announce (99, MidiNetPort::kDisconnectKind);
	EXPECT_EQ (port.connections.count (), 2);
	EXPECT_TRUE (port.connections.contains (local));
	port.removeAllConnections ();
}
