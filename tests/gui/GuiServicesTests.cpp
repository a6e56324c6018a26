/*
 * Checks the services that a program gets from the GUI: the command table, colour text, palettes,
 * images and the menu bar's reports of the files it read. A command goes through the table to the
 * registered global handler, or is answered from scripted values when there is none. The table,
 * the graphics helper, the listener hook and the resource folder are shared between tests, so each
 * test puts back what it changed there. Reference counts are compared where it matters who still
 * holds an object.
 */
#include "platform/gui/GuiServices.h"

#include "platform/gui/Menu.h"
#include "platform/gui/ScreenHooks.h"

#include "core/object/Object.h"
#include "platform/files/SystemFolders.h"
#include "platform/system/PlugInManager.h"
#include "storage/Url.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

/** Takes commands, answering as told, and may drop itself from the table. */
class Handler: public Object,
			   public ICommandHandler
{
public:
	// Holds copies, so the messages can still be read after the call that brought them has
	// returned.
	std::vector<CommandMsg> received;
	bool answer = false;
	bool unregisterWhileRunning = false;

	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<Object, ICommandHandler> (this, iid, object);
	}
	DELEGATE_REFCOUNT (Object)

	bool checkCommandCategory (const CommandMsg&) override { return true; }
	bool interpretCommand (const CommandMsg& command) override
	{
		received.push_back (command);
		// The table lets go of this handler while its own call into it is still running. The
		// AutoPtr in the test holds another reference, so reading the answer afterwards is still
		// valid.
		if (unregisterWhileRunning)
			GetCommandTable ()->unregisterGlobalHandler (this);
		return answer;
	}
};

// The checkOnly flag is chosen apart from the mode given to interpretCommand, so a test can make
// the two disagree and see which one counts.
CommandMsg command (const char* category, const char* name, bool checkOnly)
{
	CommandMsg msg;
	msg.category = category;
	msg.name = name;
	msg.checkOnly = checkOnly;
	return msg;
}

} // namespace

TEST (CommandTable, ScriptedAnswersWithoutAGlobalHandler)
{
	ICommandTable* table = GetCommandTable ();
	table->reset ();
	EXPECT_FALSE (table->interpretCommand (command ("File", "Open", true), ICommandTable::kCheck));
	EXPECT_FALSE (table->interpretCommand (command ("File", "Open", false), ICommandTable::kPerform));
	// Answers are kept per mode: after this the check still gives false and only the perform gives
	// true.
	table->setAnswer (ICommandTable::kPerform, true);
	EXPECT_FALSE (table->interpretCommand (command ("File", "Open", true), ICommandTable::kCheck));
	EXPECT_TRUE (table->interpretCommand (command ("File", "Open", false), ICommandTable::kPerform));
	// Calls answered with false are recorded too. Two were made before setAnswer and two after it,
	// so index 3 is the perform that succeeded.
	ASSERT_EQ (table->getCalls ().size (), 4u);
	EXPECT_EQ (table->getCalls ()[3].category, "File");
	EXPECT_EQ (table->getCalls ()[3].name, "Open");
	EXPECT_EQ (table->getCalls ()[3].mode, ICommandTable::kPerform);
	// Clears the scripted answer along with the recorded calls, which is why the same perform that
	// gave true above gives false below.
	table->reset ();
	EXPECT_TRUE (table->getCalls ().empty ());
	EXPECT_FALSE (table->interpretCommand (command ("File", "Open", false), ICommandTable::kPerform));
	table->reset ();
}

TEST (CommandTable, GlobalHandlerSeesTheModeAsCheckOnly)
{
	ICommandTable* table = GetCommandTable ();
	table->reset ();
	AutoPtr<Handler> handler (new Handler);
	table->registerGlobalHandler (handler);
	// One reference belongs to the AutoPtr here, the other to the table.
	EXPECT_EQ (handler->getRefCount (), 2);
	EXPECT_EQ (table->getGlobalHandler (), static_cast<ICommandHandler*> (handler.get ()));

	handler->answer = true;
	// The mode wins over the flag in the message: a command with checkOnly false sent as kCheck
	// arrives with true, and one with true sent as kPerform arrives with false.
	EXPECT_TRUE (table->interpretCommand (command ("Edit", "Copy", false), ICommandTable::kCheck));
	EXPECT_TRUE (table->interpretCommand (command ("Edit", "Copy", true), ICommandTable::kPerform));
	ASSERT_EQ (handler->received.size (), 2u);
	EXPECT_TRUE (handler->received[0].checkOnly);
	EXPECT_FALSE (handler->received[1].checkOnly);
	EXPECT_STREQ (handler->received[1].name.str (), "Copy");

	// Another handler cannot unregister this one; the handler itself can,
	// even while it runs.
	AutoPtr<Handler> other (new Handler);
	table->unregisterGlobalHandler (other);
	EXPECT_EQ (table->getGlobalHandler (), static_cast<ICommandHandler*> (handler.get ()));
	handler->unregisterWhileRunning = true;
	// The handler's answer still comes back although it left the table during the call. Afterwards
	// the count is 1, so the table has kept no reference.
	EXPECT_TRUE (table->interpretCommand (command ("Edit", "Copy", false), ICommandTable::kPerform));
	EXPECT_EQ (table->getGlobalHandler (), nullptr);
	EXPECT_EQ (handler->getRefCount (), 1);
	table->reset ();
}

TEST (GraphicsHelper, ColourBytesAreInMemoryOrder)
{
	// The four values lie at rising addresses in the order given. On a little-endian machine the
	// last one is the highest byte of the number, so 0, 0, 0, 0xFF reads as 0xFF000000.
	uint32_t black = ColorBytes::make (0, 0, 0, 0xFF);
	EXPECT_EQ (black, 0xFF000000u) << "on this little-endian target";
	uint8_t bytes[4];
	ColorBytes::split (ColorBytes::make (1, 2, 3, 4), bytes);
	EXPECT_EQ (std::memcmp (bytes, "\x01\x02\x03\x04", 4), 0);
}

TEST (GraphicsHelper, ColourText)
{
	IGraphicsHelper* helper = GetGraphicsHelper ();
	char buffer[16];
	// The last argument decides whether the fourth byte is written: 1 gives eight digits, 0 gives
	// six and drops the 0x7F.
	ASSERT_TRUE (helper->colorToString (ColorBytes::make (0xAB, 0x01, 0xFF, 0x7F), buffer, sizeof (buffer), 1));
	EXPECT_STREQ (buffer, "#AB01FF7F");
	ASSERT_TRUE (helper->colorToString (ColorBytes::make (0xAB, 0x01, 0xFF, 0x7F), buffer, sizeof (buffer), 0));
	EXPECT_STREQ (buffer, "#AB01FF");

	// The sign, eight digits and the terminating zero need 10 bytes, so a size of 9 is refused and
	// 10 is enough. The filling shows that a refused call does not start writing.
	std::memset (buffer, 'x', sizeof (buffer));
	EXPECT_FALSE (helper->colorToString (0, buffer, 9, 1)) << "no room for the terminating zero";
	EXPECT_EQ (buffer[0], 'x');
	EXPECT_TRUE (helper->colorToString (0, buffer, 10, 1));
	EXPECT_FALSE (helper->colorToString (0, nullptr, 10, 1));
	EXPECT_FALSE (helper->colorToString (0, buffer, -1, 1));

	struct Case
	{
		const char* text;
		bool read;
		uint32_t colour;
	};
	// Accepted is a '#' with exactly six or eight hex digits in either case. Six digits get 0xFF
	// as the fourth byte, so "#aB01fF" reads as AB 01 FF FF. The bytes of 0xFF are worth a row
	// because they are negative where char is signed, which matters to code that uses a character
	// as an index.
	const Case cases[] = {
		{"#aB01fF", true, ColorBytes::make (0xAB, 0x01, 0xFF, 0xFF)},
		{"#AB01FF00", true, ColorBytes::make (0xAB, 0x01, 0xFF, 0x00)},
		{"#000000", true, 0xFF000000u},
		{"#00000", false, 0},
		{"#0000000", false, 0},
		{"#000000000", false, 0},
		{"000000FF", false, 0},
		{"#00000G", false, 0},
		{"#\xff\xff\xff\xff\xff\xff", false, 0},
		{"# 00000", false, 0},
		{"", false, 0},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (c.text);
		// None of the rows yields this value, so a refused read that wrote to the colour all the
		// same would show.
		uint32_t colour = 0x12345678;
		EXPECT_EQ (helper->colorFromString (colour, c.text), c.read);
		EXPECT_EQ (colour, c.read ? c.colour : 0x12345678u);
		// The text is remembered for refused reads as well.
		EXPECT_EQ (helper->getLastScannedText (), c.text);
	}
	uint32_t colour = 1;
	EXPECT_FALSE (helper->colorFromString (colour, nullptr));
	EXPECT_EQ (colour, 1u);

	// Every colour reads back from its text.
	for (uint32_t value : {0u, 0xFFFFFFFFu, 0x80402010u, 0x0000FF00u})
	{
		// The fourth byte has to be written here; with six digits it would read back as 0xFF and
		// 0x0000FF00 would not survive the round trip.
		ASSERT_TRUE (helper->colorToString (value, buffer, sizeof (buffer), 1));
		// Differs from the value in every bit, so a read that leaves the variable alone cannot
		// pass.
		uint32_t back = ~value;
		EXPECT_TRUE (helper->colorFromString (back, buffer));
		EXPECT_EQ (back, value);
	}
	helper->reset ();
	EXPECT_EQ (helper->countCalls (), 0);
}

TEST (ColorPalette, StepsAndStopsAtTheEnds)
{
	AutoPtr<ColorPalette> palette (new ColorPalette {10, 20, 30});
	AutoPtr<IColorPalette> stepping = queryAs<IColorPalette> (palette->asUnknown ());
	AutoPtr<IPalette> plain = queryAs<IPalette> (palette->asUnknown ());
	ASSERT_TRUE (stepping && plain);
	EXPECT_EQ (plain->countColors (), 3);
	uint32_t colour = 0;
	EXPECT_TRUE (plain->getColor (colour, 2));
	EXPECT_EQ (colour, 30u);
	// An index outside 0 to 2 is refused and leaves the 30 from the last good read in place.
	EXPECT_FALSE (plain->getColor (colour, 3));
	EXPECT_FALSE (plain->getColor (colour, -1));
	EXPECT_EQ (colour, 30u);

	struct Case
	{
		uint32_t from;
		uint32_t next;
		uint32_t previous;
	};
	// Stepping does not wrap: 30 stays 30 going forward and 10 stays 10 going back. A colour that
	// is not in the palette, such as 99, enters at the first colour going forward and at the last
	// going back.
	const Case cases[] = {{10, 20, 10}, {20, 30, 10}, {30, 30, 20}, {99, 10, 30}};
	for (const Case& c : cases)
	{
		EXPECT_EQ (stepping->getNextColor (c.from), c.next) << c.from;
		EXPECT_EQ (stepping->getPreviousColor (c.from), c.previous) << c.from;
	}

	AutoPtr<ColorPalette> empty (new ColorPalette);
	// With no colours to step to, the given one comes back unchanged.
	EXPECT_EQ (empty->getNextColor (5), 5u);
	EXPECT_EQ (empty->getPreviousColor (5), 5u);

	AutoPtr<PlainPalette> cannotStep (new PlainPalette);
	// Stepping is optional for a palette, so a caller has to query for it and be ready for null.
	EXPECT_FALSE (queryAs<IColorPalette> (cannotStep->asUnknown ()));
	EXPECT_TRUE (queryAs<IPalette> (cannotStep->asUnknown ()));
}

TEST (Image, SizeAndFramesByName)
{
	AutoPtr<Image> image (new Image (32, 16));
	AutoPtr<IImage> asImage = queryAs<IImage> (image->asUnknown ());
	ASSERT_TRUE (asImage);
	EXPECT_EQ (asImage->getWidth (), 32);
	EXPECT_EQ (asImage->getHeight (), 16);
	EXPECT_EQ (asImage->countFrames (), 0);
	image->addFrame ("normal");
	image->addFrame ("pressed");
	EXPECT_EQ (asImage->countFrames (), 2);
	// Frames are numbered from 0 in the order they were added. Names must match in case, and a
	// name that is not found gives -1.
	EXPECT_EQ (asImage->getFrameIndex ("pressed"), 1);
	EXPECT_EQ (asImage->getFrameIndex ("Pressed"), -1);
	EXPECT_EQ (asImage->getFrameIndex (""), -1);
}

namespace {

/** Notes the files that menu bars report as read. */
struct MenuFiles: IMenuFileListener
{
	std::vector<std::string> paths;
	void onMenusLoaded (const char* path) override { paths.emplace_back (path); }
};

} // namespace

// The desktop reads the menu file itself, so a resource location is handed
// on as the file inside the program's resource folder, not as its bare path.
TEST (MenuBar, ReportsTheFileOnDiskOfAFileOrResourceLocation)
{
	std::filesystem::path folder = std::filesystem::path (testing::TempDir ()) / "menubar-resources";
	std::filesystem::create_directories (folder);
	// The unnamed stream is destroyed at the end of this statement, which flushes and closes the
	// file before the menu bar reads it.
	std::ofstream (folder / "menubar.xml") << "<MenuBar/>\n";
	const std::string resourcesBefore = PlatformFiles::SystemFolders::getResourceFolder ();
	PlatformFiles::SystemFolders::setResourceFolder (folder.string ());
	MenuFiles files;
	// The listener is a local object passed by its address, so it is taken out again below before
	// it goes out of scope.
	ScreenHooks::setMenuFileListener (&files);

	void* made = nullptr;
	GetPlugInManager ()->createInstance (kMenuBarClassUID, IMenuBar::kIID, &made);
	AutoPtr<IMenuBar> bar (static_cast<IMenuBar*> (made));
	ASSERT_TRUE (bar);
	AutoPtr<Url> resource (new Url);
	resource->setUrl (String ("resource:///menubar.xml"), Url::kFile);
	EXPECT_TRUE (bar->loadMenus (*resource, nullptr, nullptr));
	AutoPtr<Url> file (new Url);
	file->setNativePathUTF8 ((folder / "menubar.xml").string ().c_str (), Url::kFile);
	EXPECT_TRUE (bar->loadMenus (*file, nullptr, nullptr));
	AutoPtr<Url> missing (new Url);
	missing->setUrl (String ("resource:///nomenus.xml"), Url::kFile);
	EXPECT_FALSE (bar->loadMenus (*missing, nullptr, nullptr));

	ScreenHooks::setMenuFileListener (nullptr);
	PlatformFiles::SystemFolders::setResourceFolder (resourcesBefore);
	const std::string expected = (folder / "menubar.xml").string ();
	// Three loads but two reports: the resource location and the native path both come out as the
	// same path on disk, and the file that does not exist is not reported.
	EXPECT_EQ (files.paths, (std::vector<std::string> {expected, expected}));
}
