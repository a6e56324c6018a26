#pragma once
// The simulated-speaker tests' common ground: a fixture that connects speaker
// roots to in-process simulated speakers, steps them by hand and reads back
// what each speaker received.

#include "speaker/SpeakerRootComponent.h"
#include "speaker/ZeltSpeakerComponent.h"

#include "InProcessSpeakers.h"
#include "TestSpeakerAppServices.h"

#include "core/values/Variant.h"
#include "params/IParameter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace SimSpeaker;

namespace {

class SimSpeakerModel: public ::testing::Test
{
protected:
	static void SetUpTestSuite () { ASSERT_TRUE (SpeakerRootComponent::loadComponentDefinitions ()); }
	void SetUp () override
	{
		char name[] = "/tmp/speaker-model-XXXXXX";
		ASSERT_NE (mkdtemp (name), nullptr);
		folder = name;
		ClientConnection::setIdentifierFolder (folder + "/settings");
	}
	void TearDown () override
	{
		ClientConnection::setIdentifierFolder ("");
		std::string command = "rm -rf '" + folder + "'";
		(void)!system (command.c_str ());
	}

	std::string folder;
	TestSpeakerAppServices services;

	/** A root for the simulated speaker at index, subscribed and synchronized. */
	static AutoPtr<SpeakerRootComponent> connect (InProcessSpeakers& sim, size_t index, const char* type)
	{
		AutoPtr<SpeakerRootComponent> root (new SpeakerRootComponent (String (type), &sim.client.manager,
		                                                              &sim.client.manager.getFileTransferManager ()));
		root->initialize (nullptr);
		root->getSpeaker ()->getNameParam ()->fromString (String (sim.speaker (index).getPid ().c_str ()), false);
		EXPECT_TRUE (sim.subscribeRoot (*root, index));
		idle (sim, *root, 200);
		return root;
	}
	/** Steps the speakers and gives the root its idle passes for the time given. */
	static void idle (InProcessSpeakers& sim, SpeakerRootComponent& root, int64_t milliseconds)
	{
		int64_t end = sim.clock.now () + milliseconds;
		while (sim.clock.now () < end)
		{
			sim.step ();
			while (GetSignalHandler ()->processPending () > 0)
			{}
			root.onIdle ();
		}
	}
	/** The position the speaker last received for the path. */
	static float receivedPosition (SimulatedSpeaker& speaker, const std::string& path)
	{
		float position = -1.f;
		for (const std::string& line : speaker.getLog ())
			if (line.rfind ("PV " + path + " ", 0) == 0)
				position = std::strtof (line.c_str () + 4 + path.size (), nullptr);
		return position;
	}
	static int countOf (const std::vector<std::string>& log, const std::string& prefix)
	{
		int n = 0;
		for (const std::string& line : log)
			n += line.rfind (prefix, 0) == 0;
		return n;
	}
	static CommandMsg command (const char* name)
	{
		CommandMsg message;
		message.category = "Speaker";
		message.name = name;
		return message;
	}
};

} // namespace
