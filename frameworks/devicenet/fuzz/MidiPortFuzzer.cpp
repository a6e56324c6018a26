// libFuzzer target of what the MIDI ports and the DNS-SD discovery read from
// the network: MIDI events and connection announcements decoded from a
// payload, port lists of any count and length, and TXT records of resolved
// services. The first byte picks the reader; the rest is the input.
//
// Every message handed to a receiver is read to its last byte, so a length
// beyond the bytes shows as an out-of-bounds read.

#include "dnssd/DnsSdDiscovery.h"
#include "events/EventFactory.h"
#include "manager/NetworkManager.h"
#include "midi/MidiEventCodec.h"
#include "midi/MidiNetPort.h"
#include "midi/MidiNetworkManager.h"
#include "midi/MidiPortList.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace ZQ;

namespace {

void check (bool condition)
{
	if (!condition)
		std::abort ();
}

/** Reads every byte of what it receives. */
struct Reader: IMidiReceiver
{
	uint32_t sum = 0;
	void receive (const MidiMessage& message) override
	{
		sum += message.data;
		for (uint16_t i = 0; i < message.sysexLength; i++)
			sum += message.sysex[i];
	}
};

/** Reads every text it is handed. */
struct Observer: IDiscoveryObserver,
				 IMidiPortObserver
{
	size_t total = 0;
	void onRegistrationReply (DiscoveryHandle) override {}
	void onServiceResolved (DiscoveryHandle, const DiscoveryInfo& info, bool) override
	{
		for (const char* text : {info.name, info.cat, info.cid, info.pid, info.hostName, info.address})
			total += std::strlen (text);
	}
	void onServiceRemoved (DiscoveryHandle) override {}
	void onServiceChanged (DiscoveryHandle, const char*) override {}
	void portAdded (uint32_t, const MidiPortRecord& port, const ServerRecord&) override
	{
		check (std::strlen (port.name) < 32 && std::strlen (port.portName) < 32);
		check (port.name[0] != 0 && port.portName[0] != 0 && port.kind == 0);
	}
	void portRemoved (uint32_t) override {}
};

/** One node's MIDI manager with a local port, made once: nothing is started, nothing is sent anywhere. */
struct Fixture
{
	NetworkManager manager {NetworkManager::Parts {nullptr, nullptr, nullptr, nullptr, true}};
	Reader owner;
	MidiNetPort port {manager, "Port", "port", 1, 0, &owner};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	if (size < 1 || size > 1 << 16)
		return 0;
	static Fixture* fixture = new Fixture;
	const uint8_t* input = data + 1;
	uint32_t length = uint32_t (size - 1);
	Reader reader;
	Observer observer;

	switch (data[0] % 3)
	{
	case 0:
	{
		// A payload as it comes off the wire, handed to a port and a connection.
		EventObject* event = EventFactory::instance ().readEvent (input, int32_t (length));
		if (event == nullptr)
			return 0;
		ZqEventRecord& record = *event->record ();
		MidiEventCodec::deliver (record, &reader);
		fixture->port.onEvent (record);
		MidiNetConnection connection (fixture->manager);
		connection.client = &reader;
		connection.receive (record);
		event->release ();
		// Announced connections are kept only up to a bound, like a long-running port's.
		if (fixture->port.connections.count () > 64)
			fixture->port.removeAllConnections ();
		break;
	}
	case 1:
	{
		// A port list of any count and length from a server.
		int32_t count = MidiPortList::countRecords (input, length);
		check (count >= 0 && (count == 0 || 1 + int64_t (count) * MidiPortList::kRecordSize <= length));
		for (int32_t i = 0; i < count; i++)
		{
			MidiPortListEntry entry = MidiPortList::read (input, i);
			check (std::strlen (entry.name) < 32 && std::strlen (entry.tag) < 32);
		}
		MidiNetworkManager& midi = fixture->manager.getMidiManager ();
		midi.getTable ().addObserver (&observer);
		BinaryObjectEvent list {};
		list.type = BinaryObjectEvent::kType;
		list.size = sizeof (list);
		list.a = length % 3; // server 0 (ignored), 1 or 2
		list.kind = MidiPortList::kKind;
		list.data = input;
		list.length = length;
		midi.applyPortList (list);
		midi.getTable ().removeObserver (&observer);
		break;
	}
	default:
	{
		// The TXT record of a resolved service.
		TxtRecordReader txt {input, uint16_t (length > 0xFFFF ? 0xFFFF : length)};
		DiscoveryInfo info;
		DnsSdDiscovery::TxtTexts texts;
		DnsSdDiscovery::readTxt (txt, info, texts);
		DnsSdDiscovery discovery;
		discovery.setObserver (&observer);
		DnsSdServiceInfo service;
		service.serviceWord = DnsSdDiscovery::kServiceWord;
		service.instanceName = "peer";
		service.host = "peer.local";
		service.txt = &txt;
		discovery.serviceResolved (nullptr, service);
		check (discovery.countRecords () == 1);
		discovery.stop ();
		break;
	}
	}
	return 0;
}
