#pragma once
// The firmware tests' common ground: a documents folder of the test's own
// with a DFU folder to put packages in, a package chosen in the DFU list
// through an item view, and speaker roots connected to simulated speakers in
// this process, stepped on the hand-driven clock.

#include "speaker/app/DFUInspector.h"
#include "speaker/app/FirmwareUpdateComponent.h"

#include "speaker/SpeakerComponent.h"
#include "speaker/SpeakerRootComponent.h"

#include "InProcessSpeakers.h"
#include "Sha256.h"
#include "TestSpeakerAppServices.h"
#include "app/RuntimeEnvironment.h"
#include "app/itemviews/ItemViewTestSupport.h"

#include "client/ClientConnection.h"
#include "core/object/BaseRuntime.h"
#include "core/values/Variant.h"
#include "params/IParameter.h"
#include "platform/files/SystemFolders.h"
#include "platform/gui/Gui.h"
#include "platform/system/SignalHandler.h"
#include "storage/Md5.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace FirmwareTest {

using namespace SimSpeaker;

inline std::vector<uint8_t> randomBytes (size_t count, uint32_t seed)
{
	std::mt19937 random (seed);
	std::vector<uint8_t> bytes (count);
	for (uint8_t& byte : bytes)
		byte = uint8_t (random ());
	return bytes;
}

inline std::vector<uint8_t> bytesOf (const std::string& text)
{
	return {text.begin (), text.end ()};
}

inline std::string textOf (IParameter* param)
{
	String text;
	if (param)
		param->getValue ().toString (text);
	MutableCString bytes (text, TextEncoding::kUTF8);
	return bytes.str () ? bytes.str () : "";
}

/** Observes a subject and counts the ids it hears. */
class Heard: public Object
{
public:
	std::vector<std::string> ids;
	void notify (ISubject*, IMessage& message) override { ids.push_back (message.getID ().str ()); }
	int count (const std::string& id) const
	{
		int n = 0;
		for (const std::string& entry : ids)
			n += entry == id;
		return n;
	}
};

/** The program's DFU inspector, when a test made it, goes with the test as
    it goes at exit: the next test finds none. */
inline void releaseDfuInspector ()
{
	if (DFUInspector* inspector = DFUInspector::peek ())
	{
		inspector->terminate ();
		RuntimeEnvironment::instance ().removeChild (inspector);
	}
}

class FirmwareFixture: public ::testing::Test
{
protected:
	static void SetUpTestSuite ()
	{
		ASSERT_TRUE (SpeakerRootComponent::loadComponentDefinitions ());
		// The firmware block's class goes into the extension table at start-up.
		ASSERT_TRUE (BaseRuntime::instance ().runInitializers (101));
	}
	void SetUp () override
	{
		char name[] = "/tmp/firmware-XXXXXX";
		ASSERT_NE (mkdtemp (name), nullptr);
		folder = name;
		PlatformFiles::SystemFolders::setRoot (folder);
		ClientConnection::setIdentifierFolder (folder + "/settings");
		view = ItemViewTest::makeItemView ();
		view->setModel (&DFUInspector::instance ().getList ());
		DFUInspector::instance ().refresh ();
	}
	void TearDown () override
	{
		view->setModel (nullptr);
		DFUInspector::instance ().refresh ();
		releaseDfuInspector ();
		PlatformFiles::SystemFolders::setRoot ("");
		ClientConnection::setIdentifierFolder ("");
		std::string command = "rm -rf '" + folder + "'";
		(void)!system (command.c_str ());
	}

	std::string folder;
	TestSpeakerAppServices services;
	AutoPtr<IItemView> view;

	std::string dfuFolder () const { return folder + "/documents/Kestrova/Zelt Control/DFU"; }

	static void writeFile (const std::string& path, const std::vector<uint8_t>& bytes)
	{
		std::string command = "mkdir -p '" + path.substr (0, path.rfind ('/')) + "'";
		ASSERT_EQ (system (command.c_str ()), 0);
		std::ofstream file (path, std::ios::binary);
		file.write (reinterpret_cast<const char*> (bytes.data ()), std::streamsize (bytes.size ()));
		ASSERT_TRUE (file.good ()) << path;
	}
	/** A package with the script, the checksum file (its text; by default
	    md5sum's line for the image) and the image; a file given as null is left out. */
	void makePackage (const std::string& package, const std::vector<uint8_t>* image,
	                  const std::string* checksumText = nullptr, bool withScript = true, bool withChecksum = true)
	{
		std::string upgrade = dfuFolder () + "/" + package + "/upgrade/";
		std::string command = "mkdir -p '" + upgrade + "'";
		ASSERT_EQ (system (command.c_str ()), 0);
		if (withScript)
			writeFile (upgrade + "fw-local-upgrade.sh", bytesOf ("#!/bin/sh\nexec /usr/sbin/flash upgrade.bin\n"));
		if (withChecksum)
		{
			std::string line = checksumText ? *checksumText
			                                : (image ? md5Hex (image->data (), image->size ()) + "  upgrade.bin\n"
			                                         : std::string ("d41d8cd98f00b204e9800998ecf8427e  upgrade.bin\n"));
			writeFile (upgrade + "fw-local-upgrade.md5", bytesOf (line));
		}
		if (image)
			writeFile (upgrade + "upgrade.bin", *image);
	}
	void clearSelection ()
	{
		ItemIndex index;
		for (int guard = 0; guard < 10000 && view->getSelection ().getIndex (index, 0); guard++)
			view->selectItem (index, false);
	}
	/** Lists the packages anew and selects the one of that name (none for ""). */
	bool select (const std::string& package)
	{
		DFUInspector& inspector = DFUInspector::instance ();
		inspector.refresh ();
		clearSelection ();
		ListViewModel& list = inspector.getList ();
		for (int32_t row = 0; row < list.countItems (); row++)
			if (MutableCString (list.getItem (row)->getTitle (), TextEncoding::kUTF8).str () == package)
			{
				view->selectItem (ItemIndex::row (row), true);
				return true;
			}
		return package.empty ();
	}
	std::vector<std::string> titles () const
	{
		std::vector<std::string> out;
		ListViewModel& list = DFUInspector::instance ().getList ();
		for (int32_t row = 0; row < list.countItems (); row++)
			out.push_back (MutableCString (list.getItem (row)->getTitle (), TextEncoding::kUTF8).str ());
		return out;
	}

	/** A root for the simulated speaker at the index, subscribed and synchronized. */
	static AutoPtr<SpeakerRootComponent> connect (InProcessSpeakers& sim, size_t index, const char* type)
	{
		AutoPtr<SpeakerRootComponent> root (new SpeakerRootComponent (String (type), &sim.client.manager,
		                                                              &sim.client.manager.getFileTransferManager ()));
		root->initialize (nullptr);
		EXPECT_TRUE (sim.subscribeRoot (*root, index));
		idle (sim, *root, 200);
		return root;
	}
	/** Steps the speakers, the GUI's pass and the root's idle for the time given. */
	static void idle (InProcessSpeakers& sim, SpeakerRootComponent& root, int64_t milliseconds)
	{
		int64_t end = sim.clock.now () + milliseconds;
		while (sim.clock.now () < end)
		{
			sim.step ();
			GetGUI ()->runPass ();
			while (GetSignalHandler ()->processPending () > 0)
			{}
			root.onIdle ();
		}
	}
	static FirmwareUpdateComponent* firmwareOf (SpeakerRootComponent& root)
	{
		ObjectNode* node = root.getSpeaker () ? root.getSpeaker ()->findChild (String ("firmware")) : nullptr;
		return node && node->canCast (FirmwareUpdateComponent::classRecord)
		           ? static_cast<FirmwareUpdateComponent*> (node)
		           : nullptr;
	}
	static int32_t statusOf (FirmwareUpdateComponent& firmware)
	{
		IParameter* status = firmware.getParameterByTag (FirmwareUpdateComponent::kStatusTag);
		return status ? status->getValue ().asInt32 () : -1;
	}
	static void trigger (FirmwareUpdateComponent& firmware, uint32_t tag)
	{
		IParameter* command = firmware.getParameterByTag (tag);
		ASSERT_NE (command, nullptr);
		command->setValue (Variant (int64_t (0)), false);
		command->setValue (Variant (int64_t (1)), true);
	}
	/** The paths the speaker stored, in order. */
	static std::vector<std::string> stored (SimulatedSpeaker& speaker)
	{
		std::vector<std::string> paths;
		for (const std::string& line : speaker.getLog ())
			if (line.rfind ("stored ", 0) == 0)
				paths.push_back (line.substr (7, line.find (' ', 7) - 7));
		return paths;
	}
	static bool logged (SimulatedSpeaker& speaker, const std::string& prefix)
	{
		for (const std::string& line : speaker.getLog ())
			if (line.rfind (prefix, 0) == 0)
				return true;
		return false;
	}
};

/** With one simulated speaker ("ZeltJ5/1.4", "SIM-0001") connected and its
    firmware-update block. */
class SpeakerFirmwareFixture: public FirmwareFixture
{
protected:
	InProcessSpeakers sim;
	AutoPtr<SpeakerRootComponent> root;
	FirmwareUpdateComponent* firmware = nullptr;

	void SetUp () override
	{
		FirmwareFixture::SetUp ();
		ASSERT_NE (sim.add ("ZeltJ5/1.4", "SIM-0001", familyImage ("ZeltJ5")), nullptr);
		root = connect (sim, 0, "ZeltJ5/1.4");
		firmware = firmwareOf (*root);
		ASSERT_NE (firmware, nullptr) << "the speaker's firmware block is made by its class name";
	}
	void TearDown () override
	{
		root->terminate ();
		root = nullptr;
		FirmwareFixture::TearDown ();
	}
};

} // namespace FirmwareTest
