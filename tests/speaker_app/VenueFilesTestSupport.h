#pragma once
// The venue manager's tests: simulated speakers and the speaker list, a
// documents folder of the test's own, a venue manager made for the test,
// the GUI's clock driven by hand, and a reader of documents through Python's
// standard JSON reader.

#include "AppTestSupport.h"
#include "DocumentsScope.h"

#include "speaker/app/GroupInspector.h"
#include "speaker/app/SpeakerInspector.h"
#include "speaker/app/SpeakerRoom.h"
#include "speaker/app/Venue.h"
#include "speaker/app/VenueHistoryItem.h"
#include "speaker/app/VenueHistoryItemCollection.h"
#include "speaker/app/VenueManager.h"

#include "platform/guiapi/ICommandHandler.h"
#include "platform/system/SignalHandler.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace AppTest {

inline CommandMsg fileCommand (const char* name)
{
	CommandMsg message;
	message.category = "File";
	message.name = name;
	return message;
}

inline void setText (IParameter* param, const std::string& text, bool update = true)
{
	param->setValue (Variant (String (TextEncoding::kUTF8, text.c_str ()).getObject (), true), update);
}

/** The document's top-level pairs as Python's JSON reader sees them, in
    order, "key=value" each; {"invalid"} when it does not read. */
inline std::vector<std::string> probe (const std::string& path)
{
	std::string command =
		"/usr/bin/python3 '" + std::string (ZC_SOURCE_DIR) + "/tests/speaker_app/document_probe.py' '" + path + "'";
	std::vector<std::string> lines;
	FILE* pipe = ::popen (command.c_str (), "r");
	if (pipe == nullptr)
		return lines;
	char buffer[4096];
	while (std::fgets (buffer, sizeof (buffer), pipe))
	{
		std::string line (buffer);
		if (!line.empty () && line.back () == '\n')
			line.pop_back ();
		lines.push_back (line);
	}
	::pclose (pipe);
	return lines;
}

class VenueFilesFixture: public SimFixture
{
protected:
	static int64_t& handClock ()
	{
		static int64_t ticks = 1000000;
		return ticks;
	}
	void SetUp () override
	{
		SimFixture::SetUp ();
		GetSignalHandler ()->setClock ([] { return handClock (); });
		documents = std::make_unique<DocumentsScope> (folder);
		// The test's own inspectors: the rooms and the venue reach them
		// instead of making the program's ones.
		speakerInspector = new SpeakerInspector;
		speakerInspector->initialize (nullptr);
		groupInspector = new GroupInspector;
		groupInspector->initialize (nullptr);
	}
	void TearDown () override
	{
		if (venues)
		{
			venues->terminate ();
			venues = nullptr;
		}
		groupInspector->terminate ();
		groupInspector = nullptr;
		speakerInspector->terminate ();
		speakerInspector = nullptr;
		documents.reset ();
		GetSignalHandler ()->setClock (nullptr);
		SimFixture::TearDown ();
	}

	std::unique_ptr<DocumentsScope> documents;
	AutoPtr<SpeakerInspector> speakerInspector;
	AutoPtr<GroupInspector> groupInspector;
	AutoPtr<VenueManager> venues;

	VenueManager& makeManager ()
	{
		venues = new VenueManager;

		venues->initialize (nullptr);
		return *venues;
	}
	std::string venueFile (const std::string& base) const { return documents->venues () + "/" + base + ".venue"; }
	std::string cacheFile (const std::string& base) const { return documents->cache () + "/" + base + ".cache"; }
	std::string idOf (const Venue& venue) const { return ascii (venue.getVenueID ()); }
	VenueHistoryItem* historyItem (int32_t index)
	{
		return unknownCast<VenueHistoryItem> (venues->getHistory ().getChild (index));
	}
	/** A venue document with that name, id, room count and speakers, as the program writes it. */
	void storeVenue (const std::string& name, int32_t rooms)
	{
		AutoPtr<Venue> venue (new Venue);
		venue->setVenueName (String (TextEncoding::kUTF8, name.c_str ()));
		for (int32_t i = 0; i < rooms; i++)
			venue->newRoom (false);
		venues->saveVenue (venues->getVenueFileUrl (*venue), *venue, true);
	}
};

} // namespace AppTest
