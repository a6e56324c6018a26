/*
 * Takes a parameter container through a settings section and back, once through a file on disk and
 * once in memory alone. The first test stores a filled container, flushes, has outside tools read
 * the file, then empties the settings and restores into a second container. Parameter names link
 * the two containers, so both are built by the same helper. The second test uses its own settings
 * object and offers the restore several entries it has to ignore before one it accepts.
 */
#include "params/IntParam.h"
#include "params/ParamContainer.h"

#include "../ParamTestSupport.h"
#include "storage/files/TestFolder.h"
#include "text/ExternalTools.h"

#include "storage/PersistentAttributes.h"
#include "storage/XmlSettings.h"

#include <gtest/gtest.h>

using namespace ParamTest;

namespace {

/** A container of a storable integer "Level (dB)" and a string "Name", and a plain integer. */
AutoPtr<ParamContainer> makeContainer ()
{
	AutoPtr<ParamContainer> container (new ParamContainer);
	container->addInteger (0, 100, "Level (dB)", 1)->setFlag (IParameter::kStorable, true);
	container->addString ("Name", 2)->setFlag (IParameter::kStorable, true);
	container->addInteger (0, 100, "plain", 3);
	return container;
}

} // namespace

TEST (ParamContainerSettings, StoredValuesComeBackFromTheFile)
{
	TestSupport::TestFolder folder;
	std::string path = folder / "User.settings";
	XmlSettings& settings = Settings::instance ();
	Url url = TestSupport::nativeUrl (path);
	// The settings object is shared through instance (), so it is pointed at a file in the test's
	// folder here and emptied again at the end.
	settings.setUrl (url);

	AutoPtr<ParamContainer> stored = makeContainer ();
	stored->lookup ("Level (dB)")->setValue (Variant (int64_t (42)), false);
	stored->lookup ("Name")->fromString (String ("Hall"), false);
	stored->lookup ("plain")->setValue (Variant (int64_t (9)), false);
	// Planted to show that storing replaces what the section held instead of adding to it.
	settings.getAttributes (String ("Test")).setAttribute ("old", Variant (int64_t (1)));
	stored->storeToSettings ("Test");
	EXPECT_FALSE (settings.getAttributes (String ("Test")).contains ("old"));
	ASSERT_TRUE (settings.flush ());

	int status = 0;
	ExternalTools::run ("xmllint --noout " + path + " 2>&1", &status);
	EXPECT_EQ (status, 0);
	status = 0;
	std::string shape =
		ExternalTools::run (std::string (ExternalTools::kPython) +
	                            " -c 'import sys, xml.etree.ElementTree as T; r=T.parse(sys.argv[1]).getroot(); "
	                            "print(r.tag, any(\"Test\" in T.tostring(s, encoding=\"unicode\") and \"params\" in "
	                            "T.tostring(s, encoding=\"unicode\") for s in r))' " +
	                            path,
	                        &status);
	EXPECT_EQ (shape, "Settings True\n");

	// With the sections gone from memory, the 42 and "Hall" expected below can come from the file
	// alone.
	settings.removeAllSections ();
	ASSERT_TRUE (settings.restore ());
	AutoPtr<ParamContainer> restored = makeContainer ();
	AutoPtr<RecordingController> controller (new RecordingController);
	restored->setController (controller.get ());
	// The entries were added before the container had a controller, so each is connected here to
	// let the recorder count its updates.
	for (int32_t i = 0; i < restored->count (); i++)
		restored->at (i)->connect (controller.get (), 0);
	restored->restoreFromSettings ("Test", true);
	EXPECT_EQ (restored->lookup ("Level (dB)")->getValue ().getInt (), 42);
	EXPECT_EQ (textOf (*restored->lookup ("Name")), "Hall");
	EXPECT_EQ (restored->lookup ("plain")->getValue ().getInt (), 0);
	// One update for 0 to 42 and one for the name. "plain" lacks kStorable, so its 9 was not
	// written and it stays at 0 without an update.
	EXPECT_EQ (controller->updates (), 2);
	settings.removeAllSections ();
	pump ();
}

TEST (ParamContainerSettings, NothingIsStoredOrRestoredWithoutAContainerOrAList)
{
	AutoPtr<XmlSettings> settings (new XmlSettings (String ("Own"), 1));
	settings->getAttributes (String ("Test")).setAttribute ("kept", Variant (int64_t (1)));
	// Storing a container without entries must not clear the section, unlike the filled one above
	// that removed "old".
	AutoPtr<ParamContainer> empty (new ParamContainer);
	empty->storeToSettings (*settings, "Test");
	EXPECT_TRUE (settings->getAttributes (String ("Test")).contains ("kept"));
	EXPECT_FALSE (settings->getAttributes (String ("Test")).contains ("params"));

	// "params" that is no persistent list restores nothing.
	AutoPtr<ParamContainer> container = makeContainer ();
	// Both spellings of the key are present, so a value that stays 0 shows the list was refused
	// for its class, not for a key that failed to match.
	AutoPtr<Attributes> other (new Attributes);
	other->setAttribute ("Level__dB_", Variant (int64_t (5)));
	other->setAttribute ("Level (dB)", Variant (int64_t (5)));
	settings->getAttributes (String ("Test"))
		.setAttribute ("params", Variant (other->asUnknown ()), IAttributeList::kShare);
	container->restoreFromSettings (*settings, "Test", false);
	EXPECT_EQ (container->lookup ("Level (dB)")->getValue ().getInt (), 0);
	// Two more sources to ignore: a "params" that holds a number instead of an object, and a
	// section without any "params".
	settings->getAttributes (String ("Test")).setAttribute ("params", Variant (int64_t (3)));
	container->restoreFromSettings (*settings, "Test", false);
	container->restoreFromSettings (*settings, "Missing", false);
	EXPECT_EQ (container->lookup ("Level (dB)")->getValue ().getInt (), 0);

	// A persistent list keeps keys as given.
	AutoPtr<PersistentAttributes> values (new PersistentAttributes);
	values->setAttribute ("Level (dB)", Variant (int64_t (5)));
	settings->getAttributes (String ("Test"))
		.setAttribute ("params", Variant (values->asUnknown ()), IAttributeList::kShare);
	container->restoreFromSettings (*settings, "Test", false);
	EXPECT_EQ (container->lookup ("Level (dB)")->getValue ().getInt (), 5);
}
