// Master and slave groups of speakers that share a ctrl_id, the link
// commands, the master's meter aliases and group properties, the channel
// links of one speaker and the Zelt context menu.

#include "SpeakerTestSupport.h"

#include "speaker/SpeakerLinkManager.h"

#include "platform/gui/Menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// The fixture builds speakers on a recording network and groups them through two parameters: a
// speaker whose ctrl_id equals its own id is a master, and others with that ctrl_id are its
// slaves. SpeakerLinkManager holds the groups and is shared by all speakers, so each test must
// leave none behind. A test changes a parameter or sends a command, calls pump() to let the change
// spread, then reads values, meter aliases or the messages recorded per server.
class SpeakerLinks: public SpeakerModel
{
protected:
	// Holds the speakers alive. The references that add() returns survive growth of this vector,
	// since only the pointers move, but not the removal of their root.
	std::vector<AutoPtr<SpeakerRootComponent>> roots;

	// Writes id before ctrl_id and pumps once both are set, so the speaker joins its group under
	// its final id. The serverId is what valuesTo() later filters by.
	SpeakerComponent& add (const char* identity, const char* ctrl, uint32_t serverId)
	{
		roots.push_back (makeRoot ("ZeltJ6", serverId));
		SpeakerComponent& speaker = *roots.back ()->getSpeaker ();
		speaker.findParameter ("id")->fromString (String (identity), false);
		speaker.findParameter ("ctrl_id")->fromString (String (ctrl), false);
		pump ();
		return speaker;
	}
	void TearDown () override
	{
		// The speakers go first, while the base fixture they were built on is still up.
		roots.clear ();
		SpeakerModel::TearDown ();
	}
	// Channels count from 0 here but from 1 in the paths, so channel 0 is
	// "Speaker/output/ch1/gain". The result is null when the output does not exist.
	static IParameter* outputGain (SpeakerComponent& speaker, int32_t channel = 0)
	{
		Component* output = speaker.getOutputChannel (channel);
		return output ? output->findParameter ("gain") : nullptr;
	}
	std::vector<RecordingNetwork::Sent> valuesTo (uint32_t server) const
	{
		std::vector<RecordingNetwork::Sent> list;
		for (const RecordingNetwork::Sent& s : network.values ())
			if (s.server == server)
				list.push_back (s);
		return list;
	}
	std::vector<RecordingNetwork::Sent> stringsSent () const
	{
		std::vector<RecordingNetwork::Sent> list;
		for (const RecordingNetwork::Sent& s : network.sent)
			if (s.type == ParamStringEvent::kType)
				list.push_back (s);
		return list;
	}
	static int property (SpeakerComponent& speaker, const char* name)
	{
		Variant value;
		EXPECT_TRUE (speaker.getProperty (value, name)) << name;
		return int (value.asInt ());
	}
};

} // namespace

TEST_F (SpeakerLinks, AMastersLinkableChangeReachesItsSlavesAndASlavesOnlyItself)
{
	SpeakerComponent& a = add ("M", "M", 1);
	SpeakerComponent& b = add ("B", "M", 2);
	SpeakerComponent& c = add ("C", "M", 3);
	// The group size counts the master too: one master and two slaves make 3.
	EXPECT_EQ (SpeakerLinkManager::instance ().getGroupSize (&a), 3);
	EXPECT_EQ (SpeakerLinkManager::instance ().findMaster (&c), &a);
	network.sent.clear ();

	outputGain (a)->setValue (Variant (-3.0), true);
	pump ();
	for (uint32_t server : {2u, 3u})
	{
		std::vector<RecordingNetwork::Sent> sent = valuesTo (server);
		// Exactly one message per slave: the linked change must not be echoed or sent twice.
		ASSERT_EQ (sent.size (), 1u) << server;
		EXPECT_EQ (sent[0].path, "Speaker/output/ch1/gain");
		EXPECT_FLOAT_EQ (sent[0].value, valuesTo (1).at (0).value);
	}
	EXPECT_FLOAT_EQ (outputGain (c)->getValue ().asFloat32 (), -3.f);

	network.sent.clear ();
	outputGain (b)->setValue (Variant (-6.0), true);
	pump ();
	EXPECT_EQ (valuesTo (2).size (), 1u);
	EXPECT_TRUE (valuesTo (1).empty ());
	EXPECT_TRUE (valuesTo (3).empty ());
}

TEST_F (SpeakerLinks, LateSlavesTakeAndLateMastersPushTheirValues)
{
	SpeakerComponent& a = add ("M", "M", 1);
	// Set before the slave exists, so the slave can only get -4 by taking it over when it joins.
	outputGain (a)->setValue (Variant (-4.0), false);
	SpeakerComponent& b = add ("B", "M", 2);
	EXPECT_FLOAT_EQ (outputGain (b)->getValue ().asFloat32 (), -4.f);

	SpeakerComponent& slave = add ("S", "N", 3);
	outputGain (slave)->setValue (Variant (-1.0), false);
	// Built by hand instead of with add(), because the gain must stand at -9 before the ctrl_id
	// turns this speaker into a master.
	roots.push_back (makeRoot ("ZeltJ6", 4));
	SpeakerComponent& master = *roots.back ()->getSpeaker ();
	master.findParameter ("id")->fromString (String ("N"), false);
	outputGain (master)->setValue (Variant (-9.0), false);
	master.findParameter ("ctrl_id")->fromString (String ("N"), false);
	pump ();
	EXPECT_FLOAT_EQ (outputGain (slave)->getValue ().asFloat32 (), -9.f);
	// The log is not cleared in this test, so this one message covers the slave's joining and the
	// master's push together.
	EXPECT_EQ (valuesTo (3).size (), 1u);
}

TEST_F (SpeakerLinks, SelectThenAddMakesAMasterAndDissolveClearsTheGroup)
{
	SpeakerComponent& d = add ("D", "", 1);
	SpeakerComponent& e = add ("E", "", 2);
	// With true, the command is only asked whether it applies. Add Slave needs a candidate chosen
	// by Select Slave, so it is refused here.
	EXPECT_FALSE (e.interpretCommand (command ("Add Slave", true)));
	EXPECT_TRUE (d.interpretCommand (command ("Select Slave", true)));
	EXPECT_TRUE (d.interpretCommand (command ("Select Slave")));
	EXPECT_TRUE (e.interpretCommand (command ("Add Slave", true)));
	network.sent.clear ();
	EXPECT_TRUE (e.interpretCommand (command ("Add Slave")));
	std::vector<RecordingNetwork::Sent> strings = stringsSent ();
	ASSERT_EQ (strings.size (), 2u);
	// The new master on server 2 is written before its slave on server 1. Both receive "E", the
	// master's own id, which is what makes E the master.
	EXPECT_EQ (strings[0].server, 2u);
	EXPECT_EQ (strings[1].server, 1u);
	for (const RecordingNetwork::Sent& s : strings)
	{
		EXPECT_EQ (s.path, "Speaker/ctrl_id");
		EXPECT_EQ (s.bytes, "E");
	}
	pump ();
	EXPECT_EQ (SpeakerLinkManager::instance ().getSlaveCandidate (), nullptr);
	EXPECT_EQ (SpeakerLinkManager::instance ().findMaster (&d), &e);
	EXPECT_EQ (property (d, "hasGroupSpeaker2"), 1);

	network.sent.clear ();
	// Sent to the slave, yet it clears the ctrl_id of every member, the master's included.
	EXPECT_TRUE (d.interpretCommand (command ("Dissolve Group")));
	pump ();
	strings = stringsSent ();
	ASSERT_EQ (strings.size (), 2u);
	for (const RecordingNetwork::Sent& s : strings)
		EXPECT_EQ (s.bytes, "");
	EXPECT_TRUE (d.getCtrlID ().isEmpty ());
	EXPECT_TRUE (e.getCtrlID ().isEmpty ());
	EXPECT_EQ (SpeakerLinkManager::instance ().getGroupSize (&e), 0);
}

TEST_F (SpeakerLinks, AMasterShowsItsFirstFiveMembersMetersAndItsGroupSize)
{
	SpeakerComponent& master = add ("M0", "M0", 1);
	// Added out of order on purpose: the aliases follow the sorted ids, not the order of joining.
	const char* ids[] = {"S6", "S2", "S4", "S1", "S5", "S3"};
	std::vector<SpeakerComponent*> slaves;
	for (uint32_t i = 0; i < 6; i++)
		slaves.push_back (&add (ids[i], "M0", 2 + i));
	auto byId = [&] (const char* identity) {
		for (SpeakerComponent* s : slaves)
			if (s->getPersistentID () == String (identity))
				return s;
		return static_cast<SpeakerComponent*> (nullptr);
	};
	// Gives the parameter an alias stands for, or null when it stands for nothing or does not
	// exist.
	auto originalOf = [&] (const char* alias) -> IParameter* {
		IParameter* param = master.findParameter (alias);
		return param ? param->getInterface () : nullptr;
	};
	EXPECT_EQ (originalOf ("meter1"), master.getMeterParam ());
	const char* expected[] = {"S1", "S2", "S3", "S4"};
	for (int k = 0; k < 4; k++)
	{
		// meter1 is the master's own, so the slaves start at meter2: k = 0 gives meter2 for S1 and
		// k = 3 gives meter5 for S4. S5 and S6 get no alias.
		std::string name = "meter" + std::to_string (k + 2);
		EXPECT_EQ (originalOf (name.c_str ()), byId (expected[k])->getMeterParam ()) << name;
	}
	// The property tells whether the group has a member of that number, counted from 1. One master
	// and six slaves make 7, so 7 holds while 8 and 0 do not.
	EXPECT_EQ (property (master, "hasGroupSpeaker7"), 1);
	EXPECT_EQ (property (*slaves[0], "hasGroupSpeaker7"), 1);
	EXPECT_EQ (property (master, "hasGroupSpeaker8"), 0);
	EXPECT_EQ (property (master, "hasGroupSpeaker0"), 0);
	EXPECT_EQ (property (master, "orphanedSlave"), 0);

	// Members going away leave the aliases above the count standing for nothing.
	for (const char* gone : {"S1", "S2", "S3", "S4", "S5"})
	{
		SpeakerComponent* speaker = byId (gone);
		// Must leave this list before its root is erased, because the next byId() call reads the
		// id of every speaker still listed.
		slaves.erase (std::find (slaves.begin (), slaves.end (), speaker));
		for (auto it = roots.begin (); it != roots.end (); ++it)
			if ((*it)->getSpeaker () == speaker)
			{
				roots.erase (it);
				// The erase invalidates the iterator, so the loop must end here.
				break;
			}
	}
	EXPECT_EQ (SpeakerLinkManager::instance ().getGroupSize (&master), 2);
	// S6 was added first and is the only slave left, so it moves up to meter2.
	EXPECT_EQ (originalOf ("meter2"), slaves[0]->getMeterParam ());
	EXPECT_EQ (originalOf ("meter3"), nullptr);
}

TEST_F (SpeakerLinks, OrphansAndInvalidIds)
{
	// No speaker has the id "X", so this one has a ctrl_id but no master. Its own id is of a form
	// that does not count as a valid persistent id.
	SpeakerComponent& orphan = add ("00:00:00:12", "X", 1);
	EXPECT_EQ (property (orphan, "orphanedSlave"), 1);
	EXPECT_EQ (property (orphan, "validPersistentID"), 0);
	SpeakerComponent& alone = add ("A", "", 2);
	EXPECT_EQ (property (alone, "orphanedSlave"), 0);
	EXPECT_FALSE (alone.interpretCommand (command ("Unslave", true)));
	EXPECT_TRUE (orphan.interpretCommand (command ("Unslave", true)));
}

TEST_F (SpeakerLinks, ACtrlIdMovingToAnotherGroupLeavesTheOldOne)
{
	SpeakerComponent& a = add ("P", "P", 1);
	SpeakerComponent& b = add ("Q", "Q", 2);
	SpeakerComponent& c = add ("C", "P", 3);
	EXPECT_EQ (SpeakerLinkManager::instance ().getGroupSize (&a), 2);
	// Even passes write "P" and odd ones "Q". The first repeats the current value and the last,
	// pass 49, ends on "Q", so P keeps only itself and Q has two members. A membership left behind
	// by any move would show in these sizes.
	for (int flip = 0; flip < 50; flip++)
	{
		c.findParameter ("ctrl_id")->fromString (String (flip % 2 ? "Q" : "P"), false);
		pump ();
	}
	EXPECT_EQ (SpeakerLinkManager::instance ().getGroupSize (&a), 1);
	EXPECT_EQ (SpeakerLinkManager::instance ().getGroupSize (&b), 2);
}

TEST_F (SpeakerLinks, TheChannelSwitchLinksTwoOutputsBothWaysWhileOn)
{
	SpeakerComponent& speaker = add ("L", "", 1);
	ASSERT_GE (speaker.getOutputCount (), 3);
	// This switch links outputs 0 and 2, that is ch1 and ch3.
	IParameter* linkSwitch = speaker.getParameterByTag (47);
	ASSERT_NE (linkSwitch, nullptr);
	outputGain (speaker, 2)->setValue (Variant (-5.0), false);
	network.sent.clear ();
	linkSwitch->setValue (Variant (int32_t (1)), true);
	pump ();
	// Switching the link on aligns the two outputs at once: ch1 takes the -5 of ch3, and the new
	// value also has to reach the device.
	EXPECT_FLOAT_EQ (outputGain (speaker, 0)->getValue ().asFloat32 (), -5.f);
	bool sentToCh1 = false;
	for (const RecordingNetwork::Sent& s : network.values ())
		sentToCh1 |= s.path == "Speaker/output/ch1/gain";
	EXPECT_TRUE (sentToCh1);

	outputGain (speaker, 0)->setValue (Variant (-2.0), true);
	pump ();
	EXPECT_FLOAT_EQ (outputGain (speaker, 2)->getValue ().asFloat32 (), -2.f);

	// A value being dragged keeps its place.
	outputGain (speaker, 0)->setFlag (IParameter::kClientEdit, true);
	outputGain (speaker, 2)->setValue (Variant (-7.0), true);
	pump ();
	EXPECT_FLOAT_EQ (outputGain (speaker, 0)->getValue ().asFloat32 (), -2.f);
	// Cleared before the switch goes off, so that the last check shows the link is gone and not
	// that an edit still holds ch1 at -2.
	outputGain (speaker, 0)->setFlag (IParameter::kClientEdit, false);

	linkSwitch->setValue (Variant (int32_t (0)), true);
	pump ();
	outputGain (speaker, 2)->setValue (Variant (-8.0), true);
	pump ();
	EXPECT_FLOAT_EQ (outputGain (speaker, 0)->getValue ().asFloat32 (), -2.f);
}

TEST_F (SpeakerLinks, AMastersChannelLinkIsNoMemberOfItsGroupAndMayGoFirst)
{
	// The channel link is a child of the master when the master joins its
	// group; switched off, it is destroyed while the group lives on.
	for (bool dissolve : {true, false})
	{
		SpeakerComponent& a = add ("M", "", 1);
		IParameter* linkSwitch = a.getParameterByTag (46);
		ASSERT_NE (linkSwitch, nullptr);
		// The channel link is a child of the speaker named after its switch, so this name finds it
		// both there and in the group's handler.
		String linkName (linkSwitch->getName ().str ());
		linkSwitch->setValue (Variant (int32_t (1)), true);
		pump ();
		ASSERT_NE (a.findChild (linkName), nullptr);
		// Comes after the switch on purpose: the channel link must already be a child when the
		// group takes in the master's children.
		a.findParameter ("ctrl_id")->fromString (String ("M"), false);
		pump ();
		SpeakerComponent& b = add ("B", "M", 2);
		SpeakerLinkHandler* group = SpeakerLinkManager::instance ().findHandler (&a);
		ASSERT_NE (group, nullptr);
		EXPECT_EQ (group->findChild (linkName), nullptr) << "a link handler is not linked";

		linkSwitch->setValue (Variant (int32_t (0)), true);
		pump ();
		EXPECT_EQ (a.findChild (linkName), nullptr);
		outputGain (a)->setValue (Variant (-3.0), true);
		pump ();
		EXPECT_FLOAT_EQ (outputGain (b)->getValue ().asFloat32 (), -3.f) << "the blocks stay linked";

		if (dissolve)
		{
			EXPECT_TRUE (a.interpretCommand (command ("Dissolve Group")));
			pump ();
			EXPECT_EQ (SpeakerLinkManager::instance ().getGroupSize (&b), 0);
		}
		// Ends the life of a and b; the next pass uses the same ids and servers again.
		roots.clear ();
		pump ();
	}
}

TEST_F (SpeakerLinks, AMemberThatIsDestroyedLeavesItsHandler)
{
	AutoPtr<ComponentLinkHandler> handler (new ComponentLinkHandler (String ("blocks")));
	AutoPtr<RemoteComponent> master (new RemoteComponent (String ("eq")));
	AutoPtr<RemoteComponent> block (new RemoteComponent (String ("eq")));
	ASSERT_TRUE (block->addComponent (new RemoteComponent (String ("band1")))); // owned by the block
	// The flag marks the master; the block joins as an ordinary member.
	handler->addMember (master.get (), true);
	handler->addMember (block.get (), false);
	ASSERT_EQ (handler->countMembers (), 2);
	// The handler keeps a child handler for each child name of its members. Only the block has a
	// "band1", so the inner handler has one member. The type is checked before the cast below.
	ObjectNode* node = handler->findChild (String ("band1"));
	ASSERT_TRUE (node && node->canCast (ComponentLinkHandler::classRecord));
	auto* innerHandler = static_cast<ComponentLinkHandler*> (node);
	EXPECT_EQ (innerHandler->countMembers (), 1);

	block = nullptr; // destroys the block and the band below it
	EXPECT_EQ (handler->countMembers (), 1);
	EXPECT_EQ (handler->getMember (0), master.get ());
	EXPECT_EQ (innerHandler->countMembers (), 0);
	handler = nullptr; // leaves the master without touching what went
}

TEST_F (SpeakerLinks, TheContextMenuListsWhatApplies)
{
	// Records menu items as "category:name" and separators as "-", so a whole menu compares as one
	// list. Both bases declare the reference counting, so it is forwarded to Object to keep a
	// single count.
	struct Menu: Object,
				 IMenu
	{
		std::vector<std::string> entries;
		tresult queryInterface (UIDRef iid, void** object) override
		{
			return queryInterfaceOf<Object, IMenu> (this, iid, object);
		}
		int32_t retain () override { return Object::retain (); }
		int32_t release () override { return Object::release (); }
		void addCommandItem (const String&, const CString& category, const CString& name, ICommandHandler*) override
		{
			entries.push_back (std::string (category.str ()) + ":" + name.str ());
		}
		void addSeparator () override { entries.push_back ("-"); }
	};
	SpeakerComponent& master = add ("M", "M", 1);
	SpeakerComponent& slave = add ("S", "M", 2);
	auto menuOf = [] (SpeakerComponent& speaker) {
		AutoPtr<Menu> menu (new Menu);
		speaker.appendContextMenu (static_cast<IMenu*> (menu));
		// Returned by value, so the entries outlive the menu, which is released here.
		return menu->entries;
	};
	using Entries = std::vector<std::string>;
	EXPECT_EQ (menuOf (slave), (Entries {"-", "Speaker:Mute Speaker", "-", "Speaker:Select Slave"}));
	// Being in a room adds Solo Speaker, and the candidate chosen on the next line adds Add Slave.
	services.inAnyRoom.insert (&slave);
	slave.interpretCommand (command ("Select Slave"));
	EXPECT_EQ (menuOf (slave), (Entries {"-", "Speaker:Mute Speaker", "-", "Speaker:Solo Speaker", "-",
	                                     "Speaker:Select Slave", "Speaker:Add Slave"}));
	// The master is in no room, so Solo Speaker is absent; Dissolve Group appears for it but not
	// for its slave.
	EXPECT_EQ (menuOf (master), (Entries {"-", "Speaker:Mute Speaker", "-", "Speaker:Select Slave", "Speaker:Add Slave",
	                                      "Speaker:Dissolve Group"}));
	SpeakerComponent& alone = add ("A", "", 3);
	// Without a candidate, Add Slave drops out of the menu again.
	SpeakerLinkManager::instance ().setSlaveCandidate (nullptr);
	EXPECT_EQ (menuOf (alone), (Entries {"-", "Speaker:Mute Speaker", "-", "Speaker:Select Slave", "Speaker:Unslave"}));
}

TEST_F (SpeakerLinks, ListItemsOfSlavesArePlaceableOnlyWithoutTheirMasterAndRemovalLeavesTheGroup)
{
	SpeakerComponent& master = add ("M", "", 1);
	SpeakerComponent& slave = add ("S", "", 2);
	SpeakerComponent& other = add ("T", "", 3);
	AutoPtr<Object> masterItem (new Object), slaveItem (new Object), otherItem (new Object);
	// Ties each list item to its speaker, so that placeable can be checked per item.
	services.items = {{masterItem, &master}, {slaveItem, &slave}, {otherItem, &other}};
	SpeakerLinkManager::instance ();

	for (SpeakerComponent* s : {&master, &slave, &other})
		s->findParameter ("ctrl_id")->fromString (String ("M"), false);
	pump ();
	EXPECT_TRUE (services.placeable[masterItem]);
	EXPECT_FALSE (services.placeable[slaveItem]);
	EXPECT_FALSE (services.placeable[otherItem]);
	EXPECT_GT (services.listChanges, 0);
	// The members sort as M, S, T, which puts T's meter third.
	IParameter* meter3 = master.findParameter ("meter3");
	ASSERT_NE (meter3, nullptr);
	EXPECT_EQ (meter3->getInterface (), other.getMeterParam ());

	slave.interpretCommand (command ("Select Slave"));
	// Only the list item goes; the speaker object lives on in roots. That alone takes T out of the
	// group and clears the slave candidate, although the candidate was S.
	services.removeItem (otherItem);
	pump ();
	EXPECT_EQ (SpeakerLinkManager::instance ().getSlaveCandidate (), nullptr);
	// The group falls from 3 to 2, so meter3 lies above the count and stands for nothing.
	EXPECT_EQ (SpeakerLinkManager::instance ().getGroupSize (&master), 2);
	EXPECT_EQ (meter3->getInterface (), nullptr);

	EXPECT_TRUE (master.interpretCommand (command ("Dissolve Group")));
	pump ();
	EXPECT_TRUE (services.placeable[masterItem]);
	EXPECT_TRUE (services.placeable[slaveItem]);
	EXPECT_EQ (SpeakerLinkManager::instance ().getGroupSize (&master), 0);
}
