// The server list: descriptions built from what a server announced, items
// that come, change and go with their servers, connectivity errors, the
// commands, the list view's item operations and the end of the network.

#include "InProcessSpeakers.h"
#include "NetworkListHarness.h"
#include "StderrCapture.h"

#include "client/ClientConnection.h"
#include "core/factory/ClassFactory.h"

#include "core/object/Message.h"
#include "core/object/ObjectArray.h"
#include "devicenet/ZQNet.h"
#include "storage/Url.h"
#include "params/IParameter.h"
#include "platform/gui/DeviceMenu.h"
#include "platform/system/PlugInManager.h"
#include "platform/system/SignalHandler.h"
#include "storage/Attributes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace NetworkListTest;
using namespace SimSpeaker;

namespace {

// Feeds made-up server records to the server list and checks the items, logs and network calls
// that follow. A record enters through serverAdded (), which posts it until pass () runs the loop,
// or directly through Offline::list (). Offline sets up a client node, a recording network and a
// clock moved by hand, so retries come due when a test advances it. The tests with in-process
// speakers also need sim.run () or sim.step () to move the traffic, and routeTo () once an item is
// listed, so that the speaker's records find the item's root.
int countOf (const std::vector<std::string>& log, const std::string& line)
{
	int n = 0;
	for (const std::string& entry : log)
		n += entry == line;
	return n;
}

// Answers -1 where the property gives no number, which keeps a missing property apart from the 0
// and 1 the tests expect.
int64_t propertyOf (Object& object, const char* name)
{
	Variant value;
	object.getProperty (value, name);
	return value.asInt (-1);
}

ServerInfo serverInfo (uint8_t kind, const char* address, const char* hostName, uint16_t port)
{
	// Zeroed first, so fields not set below stay 0. An overlong address or host name is cut by
	// snprintf and still ends with a zero.
	ServerInfo info {};
	info.size = sizeof (info);
	info.kind = kind;
	std::snprintf (info.address, sizeof (info.address), "%s", address);
	std::snprintf (info.hostName, sizeof (info.hostName), "%s", hostName);
	info.tcpPort = port;
	return info;
}

/** A description as the listener builds it, from a record and a server record. */
AutoPtr<ServerDescription> describe (uint32_t id, const char* name, const ServerInfo& info, const char* cat = "SPK",
                                     uint32_t opt = 0)
{
	AutoPtr<ServerDescription> description (new ServerDescription);
	// The fields in order: the record's size, the announced name, the category, the class id, the
	// pid and the option flags.
	ServerRecord record {sizeof (ServerRecord), name, cat, "", "PID", opt};
	description->setServerId (id);
	description->assign (record);
	description->assignServerInfo (info);
	description->makeUniqueKey ();
	return description;
}

/** The signal handler runs on the hand-driven clock; the device identifier goes to a folder of the test's own. */
class NetworkListFixture: public ::testing::Test
{
protected:
	void SetUp () override
	{
		// mkdtemp writes the final name over the six X, so the pattern has to be a writable array
		// and not a pointer to a literal.
		char path[] = "/tmp/zc-netlist-XXXXXX";
		folder = mkdtemp (path);
		ClientConnection::setIdentifierFolder (folder + "/settings");
	}
	void TearDown () override
	{
		// The setting is changed before the folder is deleted, so it does not go on naming a
		// folder that is gone.
		ClientConnection::setIdentifierFolder ("");
		std::string command = "rm -rf '" + folder + "'";
		(void)!system (command.c_str ());
	}

	/** Sends what a speaker sends to the root of the item. */
	static void routeTo (InProcessSpeakers& sim, size_t index, SpeakerItem* item)
	{
		// The first end of the speaker's connection pair gets the endpoint id of the item's root
		// as its connection value. The item has to be listed already, as its root supplies the id.
		sim.client.manager.setExternalConnectionValue (&sim.speakers[index].pair->first (),
		                                               int32_t (item->root->getEndpointId ()));
	}
	std::string folder;
};

/** Keeps the device menu that arrives with "updateMenu". */
class MenuCatcher: public Object
{
public:
	AutoPtr<IDeviceMenu> menu;
	void notify (ISubject*, IMessage& message) override
	{
		void* found = nullptr;
		// A message without arguments gives a null object and is passed over. The message's name
		// is not looked at: what counts is whether the first argument answers as an IDeviceMenu.
		IUnknown* object = message.getArgCount () > 0 ? message.getArg (0).getObject () : nullptr;
		if (object && object->queryInterface (IDeviceMenu::kIID, &found) == kResultOk)
			menu = static_cast<IDeviceMenu*> (found);
	}
};

/** Without speakers: a client node and the hand-driven clock for the signal handler. */
struct Offline
{
	// The order of these members matters: the network refers to the node's manager, and the list
	// manager to the network and the node. Each is built after what it uses and destroyed before
	// it.
	ManualClock clock;
	ManagerTest::Node node {"netlist"};
	RecordingNetworkManager network {node.manager};
	TestNetworkManager manager {network, node.manager.getFileTransferManager ()};

	Offline ()
	{
		// The signal handler is shared by the process, so the destructor has to take this clock
		// away again, or later tests would run their timers on it.
		GetSignalHandler ()->setClock ([] { return ZQ::Clock::now (); });
	}
	~Offline ()
	{
		// Stopped while the node and the network still exist. For a manager that was not started,
		// or was stopped by the test itself, this does nothing.
		manager.stopNetwork ();
		GetSignalHandler ()->setClock (nullptr);
	}
	/** Lists a server as a discovery message would. */
	SpeakerItem* list (const AutoPtr<ServerDescription>& description)
	{
		// The answer is the new item as long as items are appended. With an insertPosition in
		// front, the index before holds the item that was last: C put before A and B makes this
		// answer B. Null means that nothing was listed.
		int32_t before = manager.getCollection ().countChildren ();
		manager.onServerAvailable (description.get ());
		return manager.getCollection ().countChildren () > before ? manager.speakerAt (before) : nullptr;
	}
};

} // namespace

TEST (ServerDescription, NameSplitsAtTheLastSlashAndTheFlagsAndClassIdAreRead)
{
	struct Case
	{
		const char* announced;
		const char* name;
		const char* version;
	};
	// Without a slash the whole text is the name and the version stays empty. With "A/B/C" the
	// first slash remains part of the name, "A/B", and "C" is the version.
	for (const Case& c : {Case {"ZeltJ5/1.4", "ZeltJ5", "1.4"}, Case {"A/B/C", "A/B", "C"}, Case {"Plain", "Plain", ""},
	                      Case {"Trail/", "Trail", ""}, Case {"", "", ""}})
	{
		AutoPtr<ServerDescription> description = describe (1, c.announced, serverInfo (0, "a", "b", 1));
		EXPECT_EQ (ascii (description->getName ()), c.name) << c.announced;
		EXPECT_EQ (ascii (description->getVersion ()), c.version) << c.announced;
	}

	ServerDescription flagged;
	// The options 0x0103 answer two questions at once: the interface type reads as 3, without the
	// 0x0100 bit counted in, and the MIDI extensions are reported as present.
	ServerRecord record {
		sizeof (ServerRecord), "X", "SPK", "{9C2C107B-CBE8-4CEE-9201-F228F40C39CC}", "SIM-0001", 0x0103};
	flagged.assign (record);
	EXPECT_EQ (flagged.getInterfaceType (), 3u);
	EXPECT_TRUE (flagged.hasMidiExtensions ());
	// The last two groups of the text, 9201 and F228F40C39CC, are spelled here as eight single
	// bytes, while the first three groups are whole numbers.
	EXPECT_EQ (flagged.getClassId (),
	           (UID {0x9C2C107B, 0xCBE8, 0x4CEE, 0x92, 0x01, 0xF2, 0x28, 0xF4, 0x0C, 0x39, 0xCC}));
	EXPECT_EQ (ascii (flagged.getPid ()), "SIM-0001");
	// An unreadable class id (the plain 32-digit form too) leaves the one there.
	ServerRecord plain {sizeof (ServerRecord), "X", "SPK", "9C2C107BCBE84CEE9201F228F40C39CC", "", 0};
	flagged.assign (plain);
	EXPECT_FALSE (flagged.getClassId ().isNull ());

	// Both descriptions get the same id, name and address, so different keys show that the key
	// does not come from the announced data alone.
	AutoPtr<ServerDescription> first = describe (1, "X", serverInfo (0, "a", "b", 1));
	AutoPtr<ServerDescription> second = describe (1, "X", serverInfo (0, "a", "b", 1));
	EXPECT_NE (ascii (first->getUniqueKey ()), ascii (second->getUniqueKey ()));
	EXPECT_FALSE (first->getUniqueKey ().isEmpty ());
}

TEST (ServerDescription, RevisionCompatibilityFollowsTheRegisteredClassRevision)
{
	// Three registered classes: revision 1, revision 2.7, and none.
	const char* ids[] = {"{5D0C7A11-2B6E-4C3A-9E41-07D36A52C801}", "{5D0C7A11-2B6E-4C3A-9E41-07D36A52C802}",
	                     "{5D0C7A11-2B6E-4C3A-9E41-07D36A52C803}"};
	AutoPtr<ClassFactory> factory (new ClassFactory);
	Variant revisions[] = {Variant (int64_t (1)), Variant (2.7), Variant ()};
	for (int i = 0; i < 3; i++)
	{
		// A description is used as the parser of the class id, so the registered id and the
		// announced one are read from text by the same code.
		ServerDescription parsed;
		parsed.assign (ServerRecord {sizeof (ServerRecord), "X", "", ids[i], "", 0});
		ClassDescription description;
		description.classUID = parsed.getClassId ();
		description.name = String ("Revisioned");
		AutoPtr<Attributes> attributes (new Attributes);
		// The void third entry stands for a class registered without a revision: its attributes
		// stay empty and null is passed in their place.
		if (!revisions[i].isVoid ())
			attributes->setAttribute ("Class:Revision", revisions[i], 0);
		// The create function may answer null because the test needs the registration and its
		// attributes, not an instance.
		factory->registerClass (
			description, [] (UIDRef, void*) -> IUnknown* { return nullptr; }, nullptr,
			revisions[i].isVoid () ? nullptr : attributes.get ());
	}
	ASSERT_TRUE (GetPlugInManager ()->registerFactory (factory));
	struct Case
	{
		const char* announced;
		const char* cid;
		bool compatible;
	};
	// The announced version counts by its whole part: 1.4 fits revision 1 and 2 fits revision 2.7,
	// while 2 is too new for 1 and 3 for 2.7. An announcement without a version does not fit a
	// class that has a revision. Where there is nothing to compare with, as for a class without a
	// revision, an unregistered class or an empty class id, even version 9 fits.
	for (const Case& c : {Case {"Z/1.4", ids[0], true}, Case {"Z/1", ids[0], true}, Case {"Z/2", ids[0], false},
	                      Case {"Z", ids[0], false}, Case {"Z/2", ids[1], true}, Case {"Z/3", ids[1], false},
	                      Case {"Z/9", ids[2], true}, Case {"Z/9", "{5D0C7A11-2B6E-4C3A-9E41-07D36A52C8FF}", true},
	                      Case {"Z/9", "", true}})
	{
		ServerDescription description;
		description.assign (ServerRecord {sizeof (ServerRecord), c.announced, "", c.cid, "", 0});
		EXPECT_EQ (description.isRevisionCompatible (), c.compatible) << c.announced << " " << c.cid;
	}
	// The plug-in manager outlives this test, so the factory is taken out again and later lookups
	// do not meet these three classes.
	GetPlugInManager ()->unregisterFactory (factory);
}

TEST (ServerDescription, TitleNamesTheHostAndTheAddressWhereTheyDiffer)
{
	struct Case
	{
		const char* host;
		const char* address;
		const char* withPort;
		const char* without;
	};
	// Host and address are compared with their case, so "Speaker" and "speaker" are both shown.
	// Where they are equal, the title is the plain address and leaves out the port even when it is
	// asked for. With an empty host name the address stands alone and does take the port.
	for (const Case& c :
	     {Case {"speaker", "10.0.0.5", "speaker (10.0.0.5:50000)", "speaker (10.0.0.5)"},
	      Case {"10.0.0.5", "10.0.0.5", "10.0.0.5", "10.0.0.5"}, Case {"", "10.0.0.5", "10.0.0.5:50000", "10.0.0.5"},
	      Case {"Speaker", "speaker", "Speaker (speaker:50000)", "Speaker (speaker)"}})
	{
		AutoPtr<ServerDescription> description = describe (1, "X", serverInfo (0, c.address, c.host, 50000));
		EXPECT_EQ (ascii (description->getTitle (true)), c.withPort) << c.host;
		EXPECT_EQ (ascii (description->getTitle (false)), c.without) << c.host;
	}
}

TEST (NetworkList, ListenerMessagesReachTheManagerOnlyThroughTheLoop)
{
	Offline offline;
	TestNetworkManager& manager = offline.manager;
	ServerRecord record {sizeof (ServerRecord), "ZeltJ5/1.4", "SPK", "", "SIM-0001", 0};
	manager.serverAdded (77, &record);
	EXPECT_TRUE (manager.isEmpty ()) << "posted, not handled on the calling thread";
	pass ();
	ASSERT_EQ (manager.getCollection ().countChildren (), 1);
	ServerDescription* description = manager.speakerAt (0)->getDescription ();
	EXPECT_EQ (description->getServerId (), 77u);
	EXPECT_EQ (ascii (description->getPid ()), "SIM-0001");

	// Another category is not listed; an unknown id keeps the empty server record.
	ServerRecord other {sizeof (ServerRecord), "Mixer/2", "MIX", "", "", 0};
	manager.serverAdded (78, &other);
	manager.serverChanged (77);
	pass ();
	pass ();
	EXPECT_EQ (manager.getCollection ().countChildren (), 1);
	// The change is reported although the server's details could not be looked up.
	EXPECT_EQ (manager.count ("itemChanged"), 1);

	// The error message's port keeps its low 16 bits.
	::Message error ("errorReported", Variant (int64_t (1004)), Variant (), Variant (int64_t (0x10000 + 50000)),
	                 Variant (int64_t (0)));
	// The message's port is 0x10000 + 50000 = 115536, whose low 16 bits are 50000 again. The
	// message carries no address, so the server it should match is listed with an empty one.
	AutoPtr<ServerDescription> at50000 = describe (5, "ZeltJ5/1.4", serverInfo (0, "", "", 50000));
	offline.list (at50000);
	// Handed over directly, as if the loop had just delivered the posted message, so no pass is
	// needed before the state is checked.
	manager.notify (nullptr, error);
	EXPECT_TRUE (manager.hasError ());

	// Two items are listed by now, the one with id 77 and the one with id 5 added above, so one
	// remains after the removal.
	manager.serverRemoved (77);
	pass ();
	EXPECT_EQ (manager.getCollection ().countChildren (), 1);
	EXPECT_EQ (manager.count ("itemRemoved"), 1);
}

TEST (NetworkList, ConnectivityErrorsMatchAddressAndPortAndRescanClearsOnlyTheState)
{
	Offline offline;
	TestNetworkManager& manager = offline.manager;
	SpeakerItem* first = offline.list (describe (1, "ZeltJ5/1.4", serverInfo (0, "10.0.0.5", "speaker", 50000)));
	SpeakerItem* second = offline.list (describe (2, "KV2/1.0", serverInfo (0, "10.0.0.5", "", 50000)));
	SpeakerItem* elsewhere = offline.list (describe (3, "ZeltJ5/1.4", serverInfo (0, "10.0.0.6", "x", 50000)));
	SpeakerItem* local = offline.list (describe (4, "Local/1", serverInfo (1, "127.0.0.1", "here", 50000)));
	ASSERT_TRUE (first && second && elsewhere && local);

	// The address and port match two servers here, so it is the code 1005 that keeps the error
	// from counting as a loss of connectivity.
	manager.onErrorReported (1005, String ("10.0.0.5"), 50000, false);
	EXPECT_FALSE (manager.hasError ());
	EXPECT_TRUE (first->log.empty ());

	manager.onErrorReported (1004, String ("10.0.0.5"), 50000, false);
	EXPECT_TRUE (manager.hasError ());
	EXPECT_EQ (propertyOf (manager, "hasErrors"), 1);
	// The message is made of the item's name and its title without the port. KV2 has no host name,
	// so its address follows directly.
	EXPECT_EQ (ascii (manager.getErrorMessage ()), "Limited or no connectivity to \"KV2 10.0.0.5\".")
		<< "the second match wins";
	EXPECT_EQ (countOf (first->log, "onNetworkError 1004"), 1);
	EXPECT_EQ (countOf (second->log, "onNetworkError 1004"), 1);
	EXPECT_TRUE (elsewhere->log.empty ());
	EXPECT_TRUE (local->log.empty ());

	// A local peer: any server not on another host at that port hears it, no message for it.
	manager.clearError ();
	manager.onErrorReported (1003, String ("other"), 50000, true);
	EXPECT_EQ (countOf (local->log, "onNetworkError 1003"), 1);
	EXPECT_FALSE (manager.hasError ());
	manager.onErrorReported (1003, String ("10.0.0.6"), 50000, true);
	EXPECT_EQ (ascii (manager.getErrorMessage ()), "Limited or no connectivity to \"ZeltJ5 x (10.0.0.6)\".");

	CommandMsg rescan;
	rescan.category = "Network";
	rescan.name = "Rescan All";
	rescan.checkOnly = true;
	EXPECT_TRUE (manager.interpretCommand (rescan));
	EXPECT_TRUE (manager.hasError ()) << "a check does not act";
	rescan.checkOnly = false;
	EXPECT_TRUE (manager.interpretCommand (rescan));
	EXPECT_FALSE (manager.hasError ());
	EXPECT_EQ (ascii (manager.getErrorMessage ()), "Limited or no connectivity to \"ZeltJ5 x (10.0.0.6)\".");
	// The command was interpreted twice, and the single call shows that the check did not reach
	// the network.
	EXPECT_EQ (offline.network.count ("rescanServers purge"), 1);

	CommandMsg simulate;
	simulate.category = "Network";
	simulate.name = "Simulate Errors";
	EXPECT_TRUE (manager.interpretCommand (simulate));
	EXPECT_EQ (offline.network.count ("closeAllConnections"), 1);
	// The name is still "Simulate Errors", so the refusal rests on the category.
	simulate.category = "Edit";
	EXPECT_FALSE (manager.checkCommandCategory (simulate));
}

TEST (NetworkList, InsertPositionRefusedRemovalAndServerChanges)
{
	Offline offline;
	TestNetworkManager& manager = offline.manager;
	AutoPtr<ServerDescription> a = describe (1, "A/1", serverInfo (0, "10.0.0.1", "", 1));
	AutoPtr<ServerDescription> b = describe (2, "B/1", serverInfo (0, "10.0.0.2", "", 1));
	AutoPtr<ServerDescription> c = describe (3, "C/1", serverInfo (0, "10.0.0.3", "", 1));
	offline.list (a);
	manager.insertPosition = 5; // not below the count: appended
	offline.list (b);
	manager.insertPosition = 0;
	offline.list (c);
	// A comes first, B is appended because 5 is not below the count of 1, and C goes to position
	// 0, which gives C, A, B.
	std::vector<std::string> names;
	for (int32_t i = 0; i < 3; i++)
		names.push_back (paramText (*manager.speakerAt (i), "name"));
	EXPECT_EQ (names, (std::vector<std::string> {"C", "A", "B"}));

	// The same server twice: two items; its end removes the first found only.
	manager.insertPosition = -1;
	offline.list (describe (1, "A/1", serverInfo (0, "10.0.0.1", "", 1)));
	EXPECT_EQ (manager.getCollection ().countChildren (), 4);

	// The list is now C, A, B, A, so row 1 is the first of the two items with id 1, the one a
	// departure finds first.
	SpeakerItem* refusing = manager.speakerAt (1);
	// Keeps the item alive after the list lets go of it, since its log and state are read further
	// down.
	AutoPtr<SpeakerItem> hold = AutoPtr<SpeakerItem>::shared (refusing);
	refusing->refuseRemoval = true;
	manager.onServerUnavailable (1);
	EXPECT_EQ (countOf (refusing->log, "canRemove"), 1);
	// The retry is due 1000 ms after the refusal: at 999 ms the item has been asked once, and one
	// more millisecond brings the second question.
	offline.clock.advance (999);
	pass ();
	EXPECT_EQ (countOf (refusing->log, "canRemove"), 1);
	offline.clock.advance (1);
	pass ();
	EXPECT_EQ (countOf (refusing->log, "canRemove"), 2) << "tried again after 1000 ms";
	refusing->refuseRemoval = false;
	// A full interval again, as the second refusal set a new retry. This third question is
	// answered with yes, and the item is disconnected and removed.
	offline.clock.advance (1000);
	pass ();
	EXPECT_EQ (countOf (refusing->log, "disconnect false"), 1);
	EXPECT_EQ (manager.getCollection ().countChildren (), 3);
	EXPECT_EQ (refusing->getManager (), nullptr);
	EXPECT_TRUE (refusing->isRemoving ());
	offline.clock.advance (5000);
	pass ();
	EXPECT_EQ (countOf (refusing->log, "canRemove"), 3) << "no retry once removed";

	// A changed host name of a server the manager no longer knows: the address stands in.
	SpeakerItem* changed = manager.speakerAt (0);
	// Setting the host name on the description does not touch the item's parameter by itself here,
	// so updateHostname () is called to carry the title over before it is compared.
	changed->getDescription ()->setHostName (String ("old"));
	changed->updateHostname ();
	EXPECT_EQ (paramText (*changed, "hostname"), "old (10.0.0.3)");
	manager.onServerChanged (3);
	EXPECT_EQ (paramText (*changed, "hostname"), "10.0.0.3");
	EXPECT_EQ (manager.count ("itemChanged"), 1);
}

TEST (NetworkList, ItemModelAnswersOnlyForVisibleRowsAndTheFilterHidesWithoutRemoving)
{
	class NameFilter: public NetworkItemFilter
	{
	public:
		std::string wanted;
		bool matches (IUnknown* object) override
		{
			// An object that is not a network item does not match, and so stays hidden while this
			// filter is set.
			auto* item = unknownCast<NetworkItem> (object);
			return item && paramText (*item, "name") == wanted;
		}
	};

	Offline offline;
	TestNetworkManager& manager = offline.manager;
	NetworkItemCollection& list = manager.getCollection ();
	offline.list (describe (1, "A/1", serverInfo (0, "10.0.0.1", "", 1)));
	offline.list (describe (2, "B/1", serverInfo (0, "10.0.0.2", "", 1)));

	ObjectArray shown;
	// Rows refer to the items collected last, so the list has to be collected before a row can be
	// opened.
	ASSERT_TRUE (list.collectItems (shown));
	EXPECT_EQ (shown.count (), 2);
	EXPECT_TRUE (list.openItem (ItemIndex::row (1)));
	EXPECT_FALSE (list.openItem (ItemIndex::row (2)));
	EXPECT_FALSE (list.openItem (ItemIndex::row (-1)));
	// The item is visible, yet an index that holds the object instead of a row number is refused.
	EXPECT_FALSE (list.openItem (ItemIndex::object (manager.speakerAt (0)->asUnknown ())));
	EXPECT_EQ (list.getDragObject (ItemIndex::row (5)), nullptr);
	EXPECT_EQ (list.getItemIcon (ItemIndex::row (5)), nullptr);
	EXPECT_EQ (list.noteItem (ItemIndex::row (5), Variant ()), 0);
	EXPECT_FALSE (list.queryItem (ItemIndex::row (0), Variant ())) << "the manager's answer";
	// The dragged object comes with a reference of its own, which the caller has to release.
	IUnknown* dragged = list.getDragObject (ItemIndex::row (0));
	ASSERT_NE (dragged, nullptr);
	EXPECT_EQ (Object::fromUnknown (dragged), manager.speakerAt (0));
	dragged->release ();

	AutoPtr<SignalRecorder> listener (new SignalRecorder);
	list.addObserver (listener->asObserver ());
	AutoPtr<NameFilter> filter (new NameFilter);
	filter->wanted = "nothing";
	list.setFilter (filter);
	ObjectArray none;
	list.collectItems (none);
	EXPECT_EQ (none.count (), 0);
	EXPECT_EQ (list.countChildren (), 2);
	EXPECT_FALSE (list.openItem (ItemIndex::row (0)));
	// Takes whatever setFilter () left pending, so that the count noted next starts from a quiet
	// list and the filter's signal can be seen alone.
	pass ();
	size_t heard = listener->heard.size ();
	filter->signalChanged ();
	pass (); // the filter's deferred "changed" reaches the collection
	pass (); // and the collection's own its observers
	ASSERT_EQ (listener->heard.size (), heard + 1);
	EXPECT_EQ (listener->heard.back (), "changed");
	// No signal is sent for this change. Collecting asks the filter about each item afresh, so B
	// shows up all the same.
	filter->wanted = "B";
	ObjectArray some;
	list.collectItems (some);
	ASSERT_EQ (some.count (), 1);
	EXPECT_EQ (some.at (0), manager.speakerAt (1));
	list.removeObserver (listener->asObserver ());

	// The item reaches the whole server list through the manager.
	void* servers = nullptr;
	// queryInterface hands out a reference, which is released as soon as the iterator has been
	// made. The iterator yields server descriptions, not list items.
	ASSERT_EQ (manager.speakerAt (0)->queryInterface (IServerList::kIID, &servers), kResultOk);
	AutoPtr<Iterator> iterator (static_cast<IServerList*> (servers)->newServerIterator ());
	static_cast<IServerList*> (servers)->release ();
	std::vector<uint32_t> ids;
	while (Object* next = iterator->next ())
		ids.push_back (static_cast<ServerDescription*> (next)->getServerId ());
	EXPECT_EQ (ids, (std::vector<uint32_t> {1, 2}));
	EXPECT_EQ (propertyOf (*manager.speakerAt (0), "isRemote"), 1);
}

TEST (NetworkList, TheListViewReachesTheItemsThroughTheItemModelInterface)
{
	Offline offline;
	TestNetworkManager& manager = offline.manager;
	NetworkItemCollection& list = manager.getCollection ();
	offline.list (describe (1, "A/1", serverInfo (0, "10.0.0.1", "", 1)));
	offline.list (describe (2, "B/1", serverInfo (0, "10.0.0.2", "", 1)));

	void* found = nullptr;
	ASSERT_EQ (list.queryInterface (IItemModel::kIID, &found), kResultOk);
	// Takes over the reference that queryInterface gave, so no release follows below.
	AutoPtr<IItemModel> model (static_cast<IItemModel*> (found));
	EXPECT_EQ (model->countItems (), 0) << "nothing shown before the items are collected";
	AutoPtr<ObjectArray> shown (new ObjectArray);
	ASSERT_TRUE (model->collectItems (shown->asUnknown ()));
	EXPECT_EQ (shown->count (), 2);
	EXPECT_EQ (model->countItems (), 2);
	EXPECT_FALSE (model->collectItems (nullptr));
	EXPECT_TRUE (model->openItem (ItemIndex::row (1)));
	// With two rows shown, row 2 is the first one past the end. An index by object is refused here
	// as well, and each refusal is a false or a null.
	for (const ItemIndex& outside :
	     {ItemIndex::row (2), ItemIndex::row (-1), ItemIndex::object (manager.speakerAt (0)->asUnknown ())})
	{
		EXPECT_FALSE (model->openItem (outside));
		EXPECT_FALSE (model->editCell (outside, 0, EditInfo ()));
		EXPECT_EQ (model->getItemObject (outside), nullptr);
		EXPECT_EQ (model->getItemIcon (outside), nullptr);
	}
	IUnknown* dragged = model->getItemObject (ItemIndex::row (0));
	ASSERT_NE (dragged, nullptr);
	EXPECT_EQ (Object::fromUnknown (dragged), manager.speakerAt (0));
	dragged->release ();

	// Iterating the manager's children iterates the items.
	AutoPtr<Iterator> children (manager.newIterator ());
	std::vector<Object*> items;
	while (Object* next = children->next ())
		items.push_back (next);
	EXPECT_EQ (items, (std::vector<Object*> {manager.speakerAt (0), manager.speakerAt (1)}));

	// A filter change told by the manager: the collection's "changed", then the manager's own.
	AutoPtr<SignalRecorder> listListener (new SignalRecorder);
	AutoPtr<SignalRecorder> managerListener (new SignalRecorder);
	list.addObserver (listListener->asObserver ());
	manager.addObserver (managerListener->asObserver ());
	// A single pass is enough for both signals to arrive, one for the observer of the list and one
	// for the observer of the manager.
	manager.notifyFilterChanged ();
	pass ();
	EXPECT_EQ (listListener->heard, (std::vector<std::string> {"changed"}));
	EXPECT_EQ (managerListener->heard, (std::vector<std::string> {"filterChanged"}));
	// Observers are taken off while the recorders still exist, as the recorders are released when
	// the test ends, before the manager goes.
	list.removeObserver (listListener->asObserver ());
	manager.removeObserver (managerListener->asObserver ());

	Url url;
	manager.makeItemUrl (url, manager.speakerAt (1));
	std::string path = ascii (url.getPath ());
	// The front of the path depends on where the manager is placed, so the comparison covers the
	// end of it: the list and the item's name.
	std::string tail = "/NetworkList/" + ascii (manager.speakerAt (1)->getName ());
	// The sizes are unsigned: with a path shorter than the tail the subtraction below would wrap
	// to a huge position and substr would throw.
	ASSERT_GE (path.size (), tail.size ());
	EXPECT_EQ (path.substr (path.size () - tail.size ()), tail) << path;
	EXPECT_EQ (ascii (url.getProtocol ()), "object");
}

TEST (NetworkList, FrameworkReportsBecomeWarnings)
{
	Offline offline;
	// The report is formatted like printf, level 2 comes out as a warning, and "ZQNET:" is put
	// before the text. It goes to the error stream, so the call has to run inside the capture.
	std::string text = TestSupport::captureStderr ([] { ZQReportMessage (2, "link %d lost", 7); });
	EXPECT_NE (text.find ("### Warning: ZQNET:link 7 lost"), std::string::npos) << text;
}

TEST_F (NetworkListFixture, SpeakerComesSubscribesAndGoesWithoutUnsubscribe)
{
	InProcessSpeakers sim;
	ASSERT_NE (sim.add ("ZeltJ5/1.4", "SIM-0001", familyImage ("ZeltJ5")), nullptr);
	RecordingNetworkManager network (sim.client.manager);
	TestNetworkManager manager (network, sim.client.manager.getFileTransferManager ());
	manager.startNetwork ();
	ASSERT_TRUE (manager.isRunning ());

	ServerRecord record {sizeof (ServerRecord), "ZeltJ5/1.4", "SPK", "", "SIM-0001", 0};
	// The id is the one under which the client node knows the simulated speaker, so the new item's
	// root can connect and subscribe to it.
	manager.serverAdded (sim.serverId (), &record);
	pass ();
	ASSERT_EQ (manager.getCollection ().countChildren (), 1);
	SpeakerItem* item = manager.speakerAt (0);
	EXPECT_EQ (paramText (*item, "name"), "ZeltJ5");
	EXPECT_EQ (paramText (*item, "version"), "1.4");
	EXPECT_EQ (paramText (*item, "hostname"), ascii (item->getDescription ()->getTitle (false)));
	EXPECT_EQ (manager.count ("itemAdded"), 1);
	EXPECT_EQ (propertyOf (manager, "hasItems"), 1);
	EXPECT_EQ (item->getManager (), &manager);

	// Has to come before the traffic runs, so that what the speaker answers to the subscription
	// already goes to the item's root.
	routeTo (sim, 0, item);
	ASSERT_TRUE (sim.run ([&] { return sim.speaker ().hasClients (); }));
	// The speaker's menu for a text parameter: a chosen entry goes back as "InvokeMenu".
	IParameter* preset = item->root->getParams ().addString ("preset", 1);
	preset->setFlag (IParameter::kPublic, true);
	AutoPtr<MenuCatcher> catcher (new MenuCatcher);
	// The menu names its parameter, "preset", and is handed to the observers of that parameter, so
	// the catcher listens there and not at the item.
	unknownCast<Object> (preset)->addObserver (catcher->asObserver ());
	std::string menu =
		R"({"id":"UpdateMenu","url":"","paramName":"preset","items":[{"title":"Warm","category":"Preset","name":"warm"}]})";
	auto menuEvent = EventRecordTest::plainRecord<JsonMessageEvent> (0, uint32_t (sim.speakers[0].clientProxy));
	// The event holds a pointer into the text and its length, not a text of its own, so menu has
	// to stay unchanged until the event is sent.
	menuEvent.data = reinterpret_cast<const uint8_t*> (menu.data ());
	menuEvent.length = uint32_t (menu.size ());
	sim.speaker ().send (menuEvent);
	ASSERT_TRUE (sim.run ([&] { return bool (catcher->menu); }));
	unknownCast<Object> (preset)->removeObserver (catcher->asObserver ());
	ASSERT_EQ (catcher->menu->countEntries (), 1);
	// Choosing the entry is what sends the answer to the speaker, and the wait below ends when it
	// appears in the speaker's log.
	EXPECT_TRUE (catcher->menu->choose (0));
	ASSERT_TRUE (sim.run ([&] {
		for (const std::string& line : sim.speaker ().getLog ())
			if (line.rfind ("message InvokeMenu", 0) == 0)
				return true;
		return false;
	}));

	int idleBefore = item->idleCalls;
	pass ();
	EXPECT_EQ (item->idleCalls, idleBefore + 1) << "every pass gives the items their idle call";

	// The list drops the item when the server goes, and the log is read after that.
	AutoPtr<SpeakerItem> hold = AutoPtr<SpeakerItem>::shared (item);
	// From here on the log holds only what the departure causes.
	sim.speaker ().clearLog ();
	manager.serverRemoved (sim.serverId ());
	pass ();
	// Gives an Unsubscribe sent by mistake the time to arrive. Without the wait, its absence from
	// the log would prove nothing.
	sim.runFor (200);
	// A server that went by itself is first asked about, then disconnected with false. Stopping
	// the network instead disconnects with true.
	EXPECT_EQ (item->log, (std::vector<std::string> {"canRemove", "disconnect false"}));
	EXPECT_EQ (countOf (sim.speaker ().getLog (), "Unsubscribe"), 0);
	EXPECT_EQ (manager.count ("itemRemoved"), 1);
	EXPECT_EQ (propertyOf (manager, "hasItems"), 0);
}

TEST_F (NetworkListFixture, StopNetworkUnsubscribesEverySpeakerThenTicksOnceBeforeShutdown)
{
	InProcessSpeakers sim;
	ASSERT_NE (sim.add ("ZeltJ5/1.4", "SIM-0001", familyImage ("ZeltJ5")), nullptr);
	ASSERT_NE (sim.add ("KV2/1.0", "SIM-0002", familyImage ("KV2")), nullptr);
	RecordingNetworkManager network (sim.client.manager);
	TestNetworkManager manager (network, sim.client.manager.getFileTransferManager ());
	manager.startNetwork ();
	ASSERT_TRUE (manager.isRunning ());
	for (size_t i = 0; i < 2; i++)
	{
		ServerRecord record {sizeof (ServerRecord), i == 0 ? "ZeltJ5/1.4" : "KV2/1.0", "SPK", "", "", 0};
		manager.serverAdded (sim.serverId (i), &record);
	}
	pass ();
	ASSERT_EQ (manager.getCollection ().countChildren (), 2);
	for (size_t i = 0; i < 2; i++)
		routeTo (sim, i, manager.speakerAt (int32_t (i)));
	// Both subscriptions have to be in place before the stop, or there would be nothing to
	// unsubscribe.
	ASSERT_TRUE (sim.run ([&] { return sim.speaker (0).hasClients () && sim.speaker (1).hasClients (); }));
	sim.speaker (0).clearLog ();
	sim.speaker (1).clearLog ();

	AutoPtr<SpeakerItem> first = AutoPtr<SpeakerItem>::shared (manager.speakerAt (0));
	AutoPtr<SpeakerItem> second = AutoPtr<SpeakerItem>::shared (manager.speakerAt (1));
	// Drops the calls made by starting and listing, so the comparison below sees those of the stop
	// alone.
	network.calls.clear ();
	manager.stopNetwork ();
	EXPECT_FALSE (manager.isRunning ());
	EXPECT_TRUE (manager.isEmpty ());
	EXPECT_EQ (manager.count ("itemRemoved"), 2);
	// There is no "canRemove" here: a stop does not ask the items and so cannot be held up by one
	// that refuses.
	EXPECT_EQ (first->log, (std::vector<std::string> {"disconnect true"}));
	EXPECT_EQ (second->log, (std::vector<std::string> {"disconnect true"}));
	// Observer and listener go first, so nothing is reported to a list being emptied. One tick
	// follows while the network is still up, and the shutdown comes last.
	EXPECT_EQ (network.calls,
	           (std::vector<std::string> {"removeServerObserver", "removeErrorListener", "processTick", "shutdown"}));
	// The manager started the client node; the speakers are reached from here on by hand.
	sim.client.manager.startup (false);
	ASSERT_TRUE (sim.run ([&] {
		return countOf (sim.speaker (0).getLog (), "Unsubscribe") == 1 &&
		       countOf (sim.speaker (1).getLog (), "Unsubscribe") == 1;
	}));

	network.calls.clear ();
	manager.stopNetwork ();
	// A running manager ticks the network on a pass, so this pass would leave a "processTick" if
	// the stop had not ended that.
	pass ();
	EXPECT_TRUE (network.calls.empty ()) << "a stopped manager neither ticks nor stops again";
}

TEST_F (NetworkListFixture, AConnectionCutInsideASynchronizeLeavesTheTreeAndTheListAlone)
{
	InProcessSpeakers sim;
	ASSERT_NE (sim.add ("ZeltJ5/1.4", "SIM-0001", familyImage ("ZeltJ5")), nullptr);
	RecordingNetworkManager network (sim.client.manager);
	TestNetworkManager manager (network, sim.client.manager.getFileTransferManager ());
	manager.startNetwork ();
	ASSERT_TRUE (manager.isRunning ());
	ServerRecord record {sizeof (ServerRecord), "ZeltJ5/1.4", "SPK", "", "SIM-0001", 0};
	manager.serverAdded (sim.serverId (), &record);
	pass ();
	ASSERT_EQ (manager.getCollection ().countChildren (), 1);
	SpeakerItem* item = manager.speakerAt (0);
	routeTo (sim, 0, item);
	ASSERT_TRUE (sim.run ([&] { return sim.speaker ().hasClients (); }));
	// The part of the tree the cut document's first chunks describe.
	auto* speaker = new RemoteComponent (String ("Speaker"));
	auto* bench = new RemoteComponent (String ("bench"));
	auto* block = new RemoteComponent (String ("block1"));
	IParameter* p0 = block->getParams ().addFloat ("p0", 1, 0., 1.);
	p0->setFlag (IParameter::kPublic, true);
	// A value unlikely to come from the speaker, so that a partly applied document would show as a
	// change.
	p0->setValue (Variant (0.123), false);
	bench->addComponent (block);
	speaker->addComponent (bench);
	// Placed under the item's root, the parameter has the path Speaker/bench/block1/p0.
	item->root->addComponent (speaker);

	// The callback hangs up while the document is being sent, so the client gets its first chunks
	// and not the end.
	sim.speaker ().sendCutSynchronize ([&] { sim.hangUp (); });
	// Each round moves the traffic and then runs the loop, because the broken connection is
	// noticed in the one and may be reported through the other.
	for (int i = 0; i < 50; i++)
	{
		sim.step ();
		pass ();
	}
	EXPECT_FLOAT_EQ (float (p0->getValue ().asFloat ()), 0.123f) << "half a Synchronize is not applied";
	EXPECT_EQ (manager.getCollection ().countChildren (), 1);
	// The same pointer shows that the item was kept, not removed and listed anew.
	EXPECT_EQ (manager.speakerAt (0), item);
	manager.stopNetwork ();
}

TEST (NetworkList, FailedStartupLeavesTheManagerStopped)
{
	Offline offline;
	offline.network.startupResult = -1;
	offline.manager.startNetwork ();
	EXPECT_FALSE (offline.manager.isRunning ());
	// Startup is the last call in the record, so nothing more was asked of the network after it
	// had failed.
	EXPECT_EQ (offline.network.withoutTicks ().back (), "startup");
	pass ();
	EXPECT_EQ (offline.network.count ("processTick"), 0);
}

TEST (NetworkList, AThousandServersAnnouncingAtOnceComeAndGo)
{
	Offline offline;
	TestNetworkManager& manager = offline.manager;
	char name[32];
	for (int32_t id = 1; id <= 1000; id++)
	{
		std::snprintf (name, sizeof (name), "Speaker%d/1.0", id);
		// The class id cannot be read, which must not keep the server out of the list.
		ServerRecord record {sizeof (ServerRecord), name, "SPK", "{bad", "", 0};
		manager.serverAdded (id, &record);
	}
	// One pass takes all thousand posted arrivals, not one message per pass.
	pass ();
	EXPECT_EQ (manager.getCollection ().countChildren (), 1000);
	EXPECT_EQ (manager.count ("itemAdded"), 1000);
	// The servers go in the reverse order of their coming, so each departure names the item listed
	// last among those left.
	for (int32_t id = 1000; id >= 1; id--)
		manager.serverRemoved (id);
	pass ();
	EXPECT_TRUE (manager.isEmpty ());
	EXPECT_EQ (manager.count ("itemRemoved"), 1000);
}

// Discovery reuses a server's id once it has gone (the lowest free one):
// whatever it reports for an id between two passes, in whatever order, the
// list ends holding exactly the servers that are present. A script: "+X"
// server X arrives with id 500, "-" the server with id 500 goes, "|" passes
// until everything reported is taken;
// "*" lists eight other servers and "~" removes them again (their
// departures come before those of id 500), "^" puts new items first.
TEST (NetworkList, AReusedServerIdEndsWithTheListHoldingExactlyTheServersPresent)
{
	struct Case
	{
		const char* script;
		std::vector<std::string> listed;
	} cases[] = {
		{"+A | - +B -", {}},        {"+A | - +B", {"B"}},        {"+A | -", {}},
		{"+A | - +B - +C", {"C"}},  {"+A - +B", {"B"}},          {"+A - +B -", {}},
		{"+A | - +B | -", {}},      {"+A | - +B - | +C", {"C"}}, {"* +A | ~ - +B", {"B"}},
		{"^ * +A | ~ - +B", {"B"}}, {"^ * +A | ~ - +B -", {}},
	};
	// In "+A | - +B" the departure of A and the arrival of B, both with id 500, are reported
	// between the same two passes. B has to be left at the end, so the departure must not be
	// applied to the newcomer that carries the same id.
	for (const Case& c : cases)
	{
		SCOPED_TRACE (c.script);
		// Built anew for each script, so neither items nor an insertPosition of 0 carry over to
		// the next one.
		Offline offline;
		TestNetworkManager& manager = offline.manager;
		manager.startNetwork ();
		ASSERT_TRUE (manager.isRunning ());
		std::istringstream words (c.script);
		for (std::string word; words >> word;)
		{
			// Several passes, because a removal or an arrival that was put off may need more than
			// one to finish.
			if (word == "|")
				for (int i = 0; i < 10; i++)
					pass ();
			else if (word == "-")
				manager.serverRemoved (500);
			else if (word == "^")
				manager.insertPosition = 0;
			else if (word == "*" || word == "~")
				for (int32_t id = 600; id < 608; id++)
				{
					ServerRecord other {sizeof (ServerRecord), "Other/1", "SPK", "", "", 0};
					if (word == "*")
						manager.serverAdded (id, &other);
					else
						manager.serverRemoved (id);
				}
			else
			{
				// "+A" becomes "A/1". The list shows the part before the slash, and that is what
				// the expected names hold.
				std::string name = word.substr (1) + "/1";
				// The record and its name are gone before the loop takes the posted message, so
				// the expected names also show that the list does not depend on their lifetime.
				ServerRecord record {sizeof (ServerRecord), name.c_str (), "SPK", "", "", 0};
				manager.serverAdded (500, &record);
			}
		}
		// A generous number of passes at the end, so that what is compared is the settled list and
		// not a step on the way.
		for (int i = 0; i < 200; i++)
			pass ();
		std::vector<std::string> listed;
		for (int32_t i = 0; i < manager.getCollection ().countChildren (); i++)
			listed.push_back (paramText (*manager.speakerAt (i), "name"));
		EXPECT_EQ (listed, c.listed);
		// A right list is not enough: an arrival still held back at this point could change it
		// later.
		EXPECT_EQ (manager.countWaiting (), 0);
	}
}

TEST (NetworkList, AManagerGoingWhileRunningStopsTheNetworkFirst)
{
	ManualClock clock;
	ManagerTest::Node node {"netlist-going"};
	RecordingNetworkManager network {node.manager};
	{
		// The block ends the manager's life without a call of stopNetwork (). The network and the
		// node are declared outside it, so they are still there for the manager's last calls, and
		// the record can be read afterwards.
		AutoPtr<TestNetworkManager> manager (new TestNetworkManager (network, node.manager.getFileTransferManager ()));
		manager->startNetwork ();
		ASSERT_TRUE (manager->isRunning ());
		// Leaves out the calls of the startup, so what remains was made while the manager was
		// going.
		network.calls.clear ();
	}
	// Ticks are left out of the comparison. The rest has the same order as an explicit stop:
	// observer and listener first, then the shutdown.
	EXPECT_EQ (network.withoutTicks (),
	           (std::vector<std::string> {"removeServerObserver", "removeErrorListener", "shutdown"}));
}
