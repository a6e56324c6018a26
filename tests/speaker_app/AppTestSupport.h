#pragma once
// The speaker application's tests: the program's speaker list on the test's
// client node, joined to simulated speakers in this process, the speaker
// definitions loaded, a venue made active through the built-in venue host,
// and the helpers to list speakers, step time and read what each speaker
// received.

#include "speaker/app/AppSpeakerServices.h"
#include "speaker/app/SpeakerNetworkItem.h"
#include "speaker/app/SpeakerNetworkManager.h"
#include "speaker/app/Venue.h"
#include "speaker/app/VenueHost.h"
#include "speaker/app/VenueManager.h"

#include "speaker/SpeakerComponent.h"
#include "speaker/SpeakerLinkManager.h"
#include "speaker/SpeakerRootComponent.h"

#include "InProcessSpeakers.h"

#include "app/RuntimeEnvironment.h"
#include "client/ClientConnection.h"
#include "core/values/Variant.h"
#include "params/IParameter.h"
#include "platform/gui/Gui.h"
#include "platform/gui/WindowManager.h"
#include "platform/system/SignalHandler.h"
#include "storage/SettingsFileWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace AppTest {

using namespace SimSpeaker;

inline std::string ascii (const String& text)
{
	MutableCString bytes (text, TextEncoding::kUTF8);
	return bytes.str () ? bytes.str () : "";
}

inline int64_t propertyOf (Object& object, const char* name)
{
	Variant value;
	if (!object.getProperty (value, name))
		return -1;
	return value.asInt (-1);
}

inline int32_t valueOf (IParameter* param)
{
	return param ? param->getValue ().asInt32 () : -1;
}

inline std::string textOf (IParameter* param)
{
	String text;
	if (param)
		param->getValue ().toString (text);
	return ascii (text);
}

/** The ids of the signals of a subject it observes, with the first argument. */
class Recorder: public Object
{
public:
	std::vector<std::string> heard;
	std::vector<IUnknown*> firstArgs;
	void notify (ISubject*, IMessage& message) override
	{
		heard.push_back (message.getID ().str ());
		firstArgs.push_back (message.getArgCount () > 0 ? message.getArg (0).getObject () : nullptr);
	}
	int count (const std::string& id) const
	{
		int n = 0;
		for (const std::string& entry : heard)
			n += entry == id;
		return n;
	}
};

/** Definitions loaded once; the device identifier in a folder of the test's own. */
class AppFixture: public ::testing::Test
{
protected:
	static void SetUpTestSuite () { ASSERT_TRUE (SpeakerRootComponent::loadComponentDefinitions ()); }
	void SetUp () override
	{
		char name[] = "/tmp/speaker-app-XXXXXX";
		ASSERT_NE (mkdtemp (name), nullptr);
		folder = name;
		ClientConnection::setIdentifierFolder (folder + "/settings");
		GetWindowManager ()->reset ();
		SpeakerAppServices::install (&services);
		rootChildren = RuntimeEnvironment::instance ().countChildren ();
	}
	void TearDown () override
	{
		SpeakerAppServices::install (nullptr);
		VenueHost::get ().setActiveVenue (nullptr);
		VenueHost::get ().setShowVenue (false);
		VenueHost::get ().resetSpeakerProps ();
		VenueHost::get ().setGroupInspectorRoom (nullptr);
		ClientConnection::setIdentifierFolder ("");
		std::string command = "rm -rf '" + folder + "'";
		(void)!system (command.c_str ());
		// What a test made of the program's own stays for the next test
		// otherwise: the next speaker list would not be the program's one.
		EXPECT_EQ (SpeakerNetworkManager::peek (), nullptr) << "the speaker list is left behind";
		EXPECT_EQ (RuntimeEnvironment::instance ().countChildren (), rootChildren) << "the runtime root keeps more";
		EXPECT_EQ (SettingsFileWriter::setOperations (nullptr), nullptr) << "file writes are left failing";
		EXPECT_FALSE (VenueManager::wereEditsLostAtExit ()) << "a lost save is left noted";
	}

	std::string folder;
	AppSpeakerServices services;
	int32_t rootChildren = 0;
};

/** Simulated speakers, the speaker list on their client node, and a venue in use. */
class SimFixture: public AppFixture
{
protected:
	void SetUp () override
	{
		AppFixture::SetUp ();
		sim = std::make_unique<InProcessSpeakers> ();
		manager = new SpeakerNetworkManager (&sim->client.manager, &sim->client.manager.getFileTransferManager ());
		ASSERT_EQ (SpeakerNetworkManager::peek (), manager.get ());
		manager->startNetwork ();
		ASSERT_TRUE (manager->isRunning ());
		manager->addObserver (recorder->asObserver ());
	}
	void TearDown () override
	{
		if (venue)
		{
			venue->terminate ();
			venue = nullptr;
		}
		manager->removeObserver (recorder->asObserver ());
		manager->stopNetwork ();
		// Deferred signals hold their subjects until they are delivered.
		while (GetSignalHandler ()->processPending () > 0)
		{}
		// The link manager holds the list it observes until it is shown another.
		SpeakerAppServices::install (nullptr);
		if (SpeakerLinkManager::peek ())
			SpeakerLinkManager::instance ();
		manager = nullptr;
		sim.reset ();
		AppFixture::TearDown ();
	}

	std::unique_ptr<InProcessSpeakers> sim;
	AutoPtr<SpeakerNetworkManager> manager;
	AutoPtr<Recorder> recorder {new Recorder};
	AutoPtr<Venue> venue;

	/** A venue, initialized and in use, with its first room active. */
	Venue& useVenue ()
	{
		venue = new Venue;
		venue->initialize (nullptr);
		VenueHost::get ().setActiveVenue (venue);
		venue->ensureActiveRoom ();
		return *venue;
	}

	/** A simulated speaker announced and listed; its item subscribed and synchronized. */
	SpeakerNetworkItem* list (const char* pid, const char* type = "ZeltJ5/1.4", const char* category = "SPK")
	{
		size_t index = sim->speakers.size ();
		std::string family (type);
		family = family.substr (0, family.find ('/'));
		if (sim->add (type, pid, familyImage (family)) == nullptr)
			return nullptr;
		int32_t before = manager->getCollection ().countChildren ();
		ServerRecord record {sizeof (ServerRecord), type, category, "", pid, 0};
		manager->serverAdded (sim->serverId (index), &record);
		pass ();
		if (manager->getCollection ().countChildren () == before)
			return nullptr;
		SpeakerNetworkItem* item = manager->getSpeakerItemAt (before);
		route (index, item);
		EXPECT_TRUE (sim->run ([&] { return sim->speaker (index).hasClients (); }));
		idle (200);
		return item;
	}
	/** What the speaker at the index sends goes to the item's root. */
	void route (size_t index, SpeakerNetworkItem* item)
	{
		sim->client.manager.setExternalConnectionValue (&sim->speakers[index].pair->first (),
		                                                int32_t (item->getComponentRef ()->getEndpointId ()));
	}
	/** The server at the index leaves the list (as discovery reports it). */
	void withdraw (size_t index)
	{
		manager->serverRemoved (sim->serverId (index));
		pass ();
		idle (50);
	}
	/** The GUI's pass: posted messages and the list's idle timer. */
	static void pass () { GetGUI ()->runPass (); }
	/** Steps the speakers and the GUI for the time given. */
	void idle (int64_t milliseconds)
	{
		int64_t end = sim->clock.now () + milliseconds;
		while (sim->clock.now () < end)
		{
			sim->step ();
			pass ();
			while (GetSignalHandler ()->processPending () > 0)
			{}
		}
	}
	/** The lines the speaker logged that begin with the prefix. */
	std::vector<std::string> linesOf (size_t index, const std::string& prefix)
	{
		std::vector<std::string> lines;
		for (const std::string& line : sim->speaker (index).getLog ())
			if (line.rfind (prefix, 0) == 0)
				lines.push_back (line);
		return lines;
	}
	/** The last value the speaker received for the path, or -1. */
	float lastValue (size_t index, const std::string& path)
	{
		float value = -1.f;
		for (const std::string& line : linesOf (index, "PV " + path + " "))
			value = std::strtof (line.c_str () + 4 + path.size (), nullptr);
		return value;
	}
	void clearLogs ()
	{
		for (size_t i = 0; i < sim->speakers.size (); i++)
			sim->speaker (i).clearLog ();
	}
};

} // namespace AppTest
