/*
 * Exercises the process-wide root component: what it reports about the application, how it hands
 * out object URLs, and how its children, text variables and theme come and go. The tests share one
 * root instance, so the fixture strips it after each of its tests. Objects a test puts into the
 * object table are not covered by that, and a test takes them out itself before it ends. The last
 * test leaves the root alone and checks the locale manager, whose change messages arrive only once
 * pending signals are processed.
 */
#include "app/RuntimeEnvironment.h"

#include "../AppTestSupport.h"
#include "storage/StorageTestSupport.h"

#include "app/ViewBox.h"
#include "core/values/TranslationTable.h"
#include "platform/gui/ThemeManager.h"
#include "platform/system/AtomTable.h"
#include "platform/system/LocaleManager.h"
#include "platform/system/ModuleServices.h"
#include "text/translation/ITranslationTable.h"
#include "platform/system/ObjectTable.h"
#include "storage/Attributes.h"
#include "storage/Url.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

using namespace AppTest;

namespace {

// Converts to UTF-8, so text beyond ASCII comes through as multi-byte sequences and is not lost.
std::string ascii (const String& text)
{
	return MutableCString (text, TextEncoding::kUTF8).str ();
}

/** Leaves the root as it found it: empty, without identity or theme. */
class RuntimeTest: public ::testing::Test
{
protected:
	RuntimeEnvironment& root = RuntimeEnvironment::instance ();

	void TearDown () override
	{
		// Runs after a failed ASSERT as well, so a test that stops halfway does not pass its
		// theme, variables or children on to the next one.
		root.unloadTheme ();
		root.releaseTextVariables ();
		root.setApplicationId ("");
		root.removeAll ();
	}
};

/** An object that answers IApplicationInfo with fixed texts. */
class FakeHost: public Object,
				public IApplicationInfo
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<Object, IApplicationInfo> (this, iid, object);
	}
	// Both bases see one reference count: the calls go to Object's, whichever interface pointer
	// they come through.
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }
	// Sets the title alone; the other fields keep what the caller passed in.
	void getApplicationInfo (ApplicationInfo& info) override { info.title = String ("Host"); }
};

} // namespace

TEST_F (RuntimeTest, ApplicationInfoBeforeTheApplicationIsEmptyWithTitleRoot)
{
	ApplicationInfo info;
	root.getApplicationInfo (info);
	EXPECT_EQ (ascii (info.applicationId), "");
	EXPECT_EQ (ascii (info.title), "root");
	EXPECT_EQ (ascii (info.version), "");
	EXPECT_EQ (ascii (info.company), "");
}

TEST_F (RuntimeTest, ObjectUrlsNameTheApplicationAsHost)
{
	root.setApplicationId ("com.example.app");
	Url url;
	root.makeObjectUrl (url, String ("Configuration"));
	String text;
	url.getUrl (text, false);
	EXPECT_EQ (ascii (text), "object://com.example.app/Configuration");
}

TEST_F (RuntimeTest, HostApplicationInfoComesOnlyFromTheMarkedObject)
{
	ApplicationInfo info;
	info.title = String ("untouched");
	// Nothing is registered as the host yet: the call fails and must leave the caller's structure
	// as it was.
	EXPECT_FALSE (root.getHostApplicationInfo (info));
	EXPECT_EQ (ascii (info.title), "untouched");

	// The kHostApp mark alone is not enough: a plain Object has no IApplicationInfo to answer
	// with, so the lookup still fails without touching the title.
	AutoPtr<Object> plain (new Object);
	GetObjectTable ()->registerObject (plain->asUnknown (), "plain", IObjectTable::kHostApp);
	EXPECT_FALSE (root.getHostApplicationInfo (info));
	EXPECT_EQ (ascii (info.title), "untouched");
	// Taken out before the next object is registered, so that one host candidate at a time is in
	// the table.
	GetObjectTable ()->unregisterObject (plain->asUnknown ());

	AutoPtr<FakeHost> host (new FakeHost);
	GetObjectTable ()->registerObject (host->asUnknown (), "com.example.app", IObjectTable::kHostApp);
	EXPECT_TRUE (root.getHostApplicationInfo (info));
	EXPECT_EQ (ascii (info.title), "Host");
	GetObjectTable ()->unregisterObject (host->asUnknown ());

	// The root itself, published as the application publishes it, finds a child by URL.
	root.addComponent (new Component (String ("Configuration")));
	// The root outlives this test and TearDown does not unregister it, hence the unregisterObject
	// call at the end. While it is registered, the host part of the URL selects it by the name
	// given here and the path names its child.
	GetObjectTable ()->registerObject (root.asUnknown (), "com.example.app", IObjectTable::kHostApp);
	EXPECT_TRUE (root.getHostApplicationInfo (info));
	EXPECT_EQ (ascii (info.title), "root");
	IUnknown* found = GetObjectTable ()->getObjectByUrl (String ("object://com.example.app/Configuration"));
	// IUnknown can be reached through more than one base of a component, at different addresses.
	// The cast by way of IObjectNode picks the one the table returns, since the comparison is of
	// plain pointers.
	EXPECT_EQ (found, static_cast<IUnknown*> (static_cast<IObjectNode*> (root.findChild (String ("Configuration")))));
	// An unknown child gives null, and so does a URL of another scheme even though its host part
	// matches the registered name.
	EXPECT_EQ (GetObjectTable ()->getObjectByUrl (String ("object://com.example.app/None")), nullptr);
	EXPECT_EQ (GetObjectTable ()->getObjectByUrl (String ("file://com.example.app")), nullptr);
	GetObjectTable ()->unregisterObject (root.asUnknown ());
}

TEST_F (RuntimeTest, RootLifeFollowsItsChildren)
{
	std::vector<std::string> journal;
	// Starting succeeds without any children and makes the root its own context; terminating
	// clears that context and tells observers "destroyed", although the root object itself stays
	// usable.
	EXPECT_TRUE (RuntimeEnvironment::initializeRuntime ());
	EXPECT_EQ (root.getContext (), static_cast<IUnknown*> (root.asComponent ()));
	AutoPtr<Listener> listener (new Listener);
	root.addObserver (listener->asObserver ());
	RuntimeEnvironment::terminateRuntime ();
	EXPECT_EQ (root.getContext (), nullptr);
	EXPECT_EQ (listener->ids, (std::vector<std::string> {"destroyed"}));
	EXPECT_EQ (root.countChildren (), 0);
	root.removeObserver (listener->asObserver ());

	// The second child fails its start. The first, already started, is then terminated again,
	// while the failed one gets no terminate call, so the journal ends with "term app".
	root.addComponent (new LoggingComponent ("app", journal));
	root.addComponent (new LoggingComponent ("broken", journal, 5));
	EXPECT_FALSE (RuntimeEnvironment::initializeRuntime ());
	EXPECT_EQ (journal, (std::vector<std::string> {"init app", "init broken", "term app"}));
	// The failed start leaves both children attached. They write into the local journal, so they
	// have to be removed inside the test body; TearDown would come after the journal is gone.
	RuntimeEnvironment::terminateRuntime ();
	EXPECT_EQ (root.countChildren (), 0);
}

TEST_F (RuntimeTest, TextVariablesExpandInTranslatedTexts)
{
	AutoPtr<Attributes> variables (new Attributes);
	variables->setAttribute ("APPNAME", StorageTest::text ("Zelt Control"));
	// A number serves as a variable too: the integer 3 appears as "3" in the expanded text.
	variables->setAttribute ("APPVERSION", Variant (int64_t (3)));
	EXPECT_TRUE (root.setTextVariables (*variables));
	ASSERT_NE (root.getTranslationTable (), nullptr);
	// Expansion needs no translation for the key: the untranslated text itself is returned with
	// $APPNAME and $APPVERSION replaced.
	EXPECT_EQ (ascii (TranslationTable::translate ("Application", "About $APPNAME $APPVERSION")),
	           "About Zelt Control 3");
	root.releaseTextVariables ();
	EXPECT_EQ (root.getTranslationTable (), nullptr);
}

TEST_F (RuntimeTest, ThemeCandidatesAreTakenInTurn)
{
	String moduleText;
	ASSERT_EQ (GetModuleLocation (moduleText, GetMainModule ()), kResultOk);
	std::string module = ascii (moduleText);
	std::string beside = module + ".zctheme"; // the program has no extension: steps two and three agree
	std::string given = ::testing::TempDir () + "given.zctheme";
	// The temporary stream is closed at the end of the statement, so the text is on disk before
	// the theme is loaded.
	std::ofstream (given) << "colour.back = #112233\n";

	Url givenUrl;
	givenUrl.setNativePathUTF8 (given.c_str (), Url::kFile);
	EXPECT_TRUE (root.loadTheme (givenUrl));
	EXPECT_EQ (ascii (root.getThemeLocation ()), given);
	uint32_t colour = 0;
	auto* style = static_cast<IVisualStyle*> (ViewBox::getDefaultStyle ());
	ASSERT_NE (style, nullptr);
	EXPECT_TRUE (style->getColour (colour, "back"));
	// Six hex digits mean an opaque colour: #112233 is stored with red in the highest byte and
	// alpha FF in the lowest.
	EXPECT_EQ (colour, 0x112233FFu);

	Component component;
	EXPECT_EQ (component.getVisualStyle (), ViewBox::getDefaultStyle ());

	// An empty URL names no candidate, so the file beside the program is next in turn.
	std::ofstream (beside) << "metric.tooltip = 0\n";
	EXPECT_TRUE (root.loadTheme (Url ()));
	EXPECT_EQ (ascii (root.getThemeLocation ()), beside);
	// Has to go before the next load, which would otherwise find this file and never reach the
	// built-in theme.
	std::remove (beside.c_str ());

	// A given file that does not exist is passed over like an empty URL, and the search ends at
	// the default theme in the resources.
	Url missing;
	missing.setNativePathUTF8 ((given + ".none").c_str (), Url::kFile);
	EXPECT_TRUE (root.loadTheme (missing));
	EXPECT_EQ (ascii (root.getThemeLocation ()), "resource:///default.zctheme");
	// Fetched anew, because each load may put another default style in place of the one read
	// before.
	style = static_cast<IVisualStyle*> (ViewBox::getDefaultStyle ());
	ASSERT_NE (style, nullptr);
	EXPECT_NE (style->getStyle ("Standard.Sprite"), nullptr);

	// A file that exists but cannot be read as a theme ends the search: "red" is not accepted as a
	// colour, loading fails with no fall back to the default, and the former style is gone as
	// well. The component made earlier shows this at once, as it looks the default style up on
	// each request.
	std::ofstream (given) << "colour.back = red\n";
	EXPECT_FALSE (root.loadTheme (givenUrl));
	EXPECT_EQ (ViewBox::getDefaultStyle (), nullptr);
	EXPECT_EQ (component.getVisualStyle (), nullptr);
	std::remove (given.c_str ());
}

TEST (LocaleManagerTranslations, InputLanguageChangesAreAnnouncedOnTheLocalesAtom)
{
	AutoPtr<Listener> listener (new Listener);
	AutoPtr<IUnknown> atom (GetAtomTable ()->getAtom ("Vyr.Locales"));
	AutoPtr<ISubject> subject = queryAs<ISubject> (atom);
	ISubject* locales = subject.get ();
	ASSERT_NE (locales, nullptr);
	GetSignalHandler ()->addObserver (locales, listener->asObserver ());
	GetLocaleManager ()->setInputLanguage ("de");
	GetLocaleManager ()->setInputLanguage ("de"); // no change, no news
	// Setting the language only queues the signal. It is delivered by processPending, and the
	// repeated "de" adds no second message.
	EXPECT_TRUE (listener->ids.empty ());
	GetSignalHandler ()->processPending ();
	EXPECT_EQ (listener->ids, (std::vector<std::string> {"InputLanguageChanged"}));
	EXPECT_STREQ (GetLocaleManager ()->getInputLanguage ().str (), "de");
	// Puts the input language to "en" and delivers that signal here, so that none is left waiting
	// for a later test.
	GetLocaleManager ()->setInputLanguage ("en");
	GetSignalHandler ()->processPending ();
	GetSignalHandler ()->removeObserver (locales, listener->asObserver ());

	// No translation files: a module's table answers keys with themselves.
	ITranslationTable* table = GetLocaleManager ()->getModuleTable (GetMainModule ());
	ASSERT_NE (table, nullptr);
	String out;
	table->translate (out, "Command", "File");
	EXPECT_EQ (ascii (out), "File");
	EXPECT_EQ (GetLocaleManager ()->getModuleTable (nullptr), nullptr);
}
