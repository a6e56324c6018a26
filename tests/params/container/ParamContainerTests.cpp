/*
 * Checks how a parameter container makes its entries and how their values travel to and from
 * attribute lists. Ids of the listed parameter classes give a new object at once, while a foreign
 * id is answered only as long as a factory for it is registered with the plug-in manager. The
 * storage tests share one path: set values, store them into a list, alter the list or the
 * container, restore and compare. The key in a list depends on the parameter's current name and on
 * the class of the list. The plain pointers returned by the adding calls are borrowed, so the
 * container has to outlive their use.
 */
#include "params/AliasParam.h"
#include "params/ColorParam.h"
#include "params/CommandParam.h"
#include "params/FloatParam.h"
#include "params/IAliasParam.h"
#include "params/IImageProvider.h"
#include "params/IScrollParam.h"
#include "params/ImageProvider.h"
#include "params/IntParam.h"
#include "params/ListParam.h"
#include "params/MenuParam.h"
#include "params/PaletteParam.h"
#include "params/ParamContainer.h"
#include "params/ScrollParam.h"
#include "params/StringParam.h"

#include "../ParamTestSupport.h"
#include "storage/StorageTestSupport.h"

#include "core/factory/ClassFactory.h"
#include "core/object/Message.h"
#include "platform/gui/Image.h"
#include "platform/system/PlugInManager.h"
#include "storage/PersistentAttributes.h"
#include "storage/Storage.h"

#include <gtest/gtest.h>

#include <string>

using namespace ParamTest;

namespace {

// The tests rely on no other factory knowing this id: creation must fail before a TestFactory
// exists and again after it is gone.
constexpr UID kTestClassUID {0x7A1F0C55, 0x3B2E, 0x4D61, 0x9E, 0x0A, 0x51, 0x27, 0xC4, 0x8B, 0x13, 0x6D};

/** A factory of the tests' own, registered with the plug-in manager for the
    life of the object: its class makes an integer parameter of range 3..9. */
struct TestFactory
{
	AutoPtr<ClassFactory> factory {new ClassFactory};

	// Registration is tied to construction and the matching removal to destruction, so a test that
	// leaves its scope early cannot leave the factory behind for later tests.
	TestFactory ()
	{
		ClassDescription description;
		description.classUID = kTestClassUID;
		description.name = String ("TestParam");
		factory->registerClass (
			description, [] (UIDRef, void*) -> IUnknown* { return (new IntParam (3, 9))->asUnknown (); }, nullptr);
		GetPlugInManager ()->registerFactory (factory);
	}
	~TestFactory () { GetPlugInManager ()->unregisterFactory (factory); }
};

} // namespace

TEST (ParamContainer, CreatesTheLayersClassesItselfAndAsksThePlugInManagerForOthers)
{
	// Pairs a class id with the record that the object made for it has to report.
	struct Case
	{
		UID classUID;
		const ClassRecord& record;
	};
	const Case cases[] = {
		{Parameter::kClassUID, Parameter::classRecord},         {IntParam::kClassUID, IntParam::classRecord},
		{FloatParam::kClassUID, FloatParam::classRecord},       {StringParam::kClassUID, StringParam::classRecord},
		{ListParam::kClassUID, ListParam::classRecord},         {MenuParam::kClassUID, MenuParam::classRecord},
		{PaletteParam::kClassUID, PaletteParam::classRecord},   {CommandParam::kClassUID, CommandParam::classRecord},
		{ScrollParam::kClassUID, ScrollParam::classRecord},     {ColorParam::kClassUID, ColorParam::classRecord},
		{ImageProvider::kClassUID, ImageProvider::classRecord}, {AliasParam::kClassUID, AliasParam::classRecord},
	};
	AutoPtr<ParamContainer> container (new ParamContainer);
	for (const Case& c : cases)
	{
		SCOPED_TRACE (c.record.getClassName ());
		// The AutoPtr takes over the reference that createParameter returns. The count of 1
		// checked below therefore means that the container kept no reference of its own: creating
		// a parameter does not add it to the container.
		AutoPtr<IParameter> param (container->createParameter (c.classUID));
		ASSERT_TRUE (param);
		Object* object = Object::fromUnknown (param);
		ASSERT_NE (object, nullptr);
		EXPECT_TRUE (object->isClass (c.record));
		EXPECT_TRUE (param->getName ().isEmpty ());
		EXPECT_EQ (object->getRefCount (), 1);
	}
	// The ranges of parameters made by id alone are defaults, since createParameter takes no
	// limits: 0 to 100 for a scroll, with page size 0, and an upper limit of 100 for a float.
	AutoPtr<IParameter> scroll (container->createParameter (ScrollParam::kClassUID));
	EXPECT_EQ (scroll->getMin ().getInt (), 0);
	EXPECT_EQ (scroll->getMax ().getInt (), 100);
	EXPECT_EQ (queryAs<IScrollParam> (scroll)->getPageSize (), 0);
	AutoPtr<IParameter> real (container->createParameter (FloatParam::kClassUID));
	EXPECT_DOUBLE_EQ (real->getMax ().getFloat (), 100.);

	EXPECT_EQ (container->createParameter (kTestClassUID), nullptr);
	{
		TestFactory factory;
		AutoPtr<IParameter> made (container->createParameter (kTestClassUID));
		ASSERT_TRUE (made);
		// The upper limit 9 can be traced to the factory's IntParam (3, 9), which proves who made
		// the object.
		EXPECT_EQ (made->getMax ().getInt (), 9);
		EXPECT_EQ (container->addInteger (0, 1, "x", 0)->getMax ().getInt (), 1); // built-ins stay the container's
	}
	EXPECT_EQ (container->createParameter (kTestClassUID), nullptr);
}

TEST (ParamContainer, AnswersParameterSource)
{
	AutoPtr<ParamContainer> container (new ParamContainer);
	IParameter* a = container->addParam ("a", 7);
	IParameter* c0 = container->addToCollection ("c", new Parameter ("x"), 8);
	AutoPtr<IParameterSource> source = queryAs<IParameterSource> (container->asUnknown ());
	ASSERT_TRUE (source);
	// The count and the positions cover the container's own entries, so the collection member is
	// left out here, although the searches by "@c[0]" and by tag 8 below do reach it.
	EXPECT_EQ (source->countParameters (), 1);
	EXPECT_EQ (source->getParameterAt (0), a);
	EXPECT_EQ (source->getParameterAt (1), nullptr);
	EXPECT_EQ (source->findParameter ("a"), a);
	EXPECT_EQ (source->findParameter ("@c[0]"), c0);
	EXPECT_EQ (source->getParameterByTag (8), c0);
	// getObject answers null even for texts that findParameter resolves; parameters are not handed
	// out this way.
	EXPECT_EQ (source->getObject ("a", IParameter::kIID), nullptr);
	EXPECT_EQ (source->getObject ("@c[0]", IParameter::kIID), nullptr);
}

// Storage ----------------------------------------------------------------------------

TEST (ParamContainerStorage, KeysAreTheNamesMadeValid)
{
	// None of these entries has kStorable set; the false passed to storeParams below stores them
	// all the same. In the keys, the space, the brackets and the hyphen each turn into an
	// underscore, so "Gain (dB)" gives "Gain__dB_". Bytes beyond ASCII are replaced one by one:
	// each accented letter is two bytes in UTF-8 and leaves two underscores, hence "__t__".
	AutoPtr<ParamContainer> container (new ParamContainer);
	container->addFloat ("Gain (dB)", 0, -10, 10)->setValue (Variant (2.5), false);
	container->addInteger (0, 9, "\xC3\xA9t\xC3\xA9", 0)->setValue (Variant (int64_t (4)), false);
	container->addInteger (0, 9, "a-b", 0)->setValue (Variant (int64_t (1)), false);
	container->addInteger (0, 9, "a b", 0)->setValue (Variant (int64_t (2)), false);
	AutoPtr<Attributes> list (new Attributes);
	// The result counts stored parameters, not attributes: four are written, but "a-b" and "a b"
	// end up in the same one, leaving three.
	EXPECT_EQ (container->storeParams (*list, false), 4);
	ASSERT_EQ (list->countAttributes (), 3);
	Variant value;
	EXPECT_TRUE (list->getAttribute (value, "Gain__dB_"));
	EXPECT_DOUBLE_EQ (value.getFloat (), 2.5);
	EXPECT_TRUE (list->getAttribute (value, "__t__"));
	// Names that differ only in such bytes share a key: the later wins, both restore it.
	EXPECT_TRUE (list->getAttribute (value, "a_b"));
	EXPECT_EQ (value.getInt (), 2);
	container->restoreParams (*list, false, false);
	EXPECT_EQ (container->lookup ("a-b")->getValue ().getInt (), 2);
}

TEST (ParamContainerStorage, KeysFollowRenamesChangesOfTheEntriesAndTheListsClass)
{
	AutoPtr<ParamContainer> container (new ParamContainer);
	IParameter* gain = container->addInteger (0, 9, "Gain (dB)", 0);
	gain->setValue (Variant (int64_t (3)), false);
	AutoPtr<Attributes> first (new Attributes);
	container->storeParams (*first, false);
	EXPECT_TRUE (first->contains ("Gain__dB_"));

	// The same container now writes the unchanged name, so a key worked out for one class of list
	// must not be reused for another.
	AutoPtr<PersistentAttributes> persistent (new PersistentAttributes);
	container->storeParams (*persistent, false);
	EXPECT_TRUE (persistent->contains ("Gain (dB)"));

	// The rename comes after two stores, so keys remembered from those would be out of date now.
	gain->setName ("Level");
	AutoPtr<Attributes> second (new Attributes);
	container->storeParams (*second, false);
	EXPECT_TRUE (second->contains ("Level"));
	EXPECT_FALSE (second->contains ("Gain__dB_"));

	// Putting a new entry in front shifts "Level" from position 0 to 1. Keys matched to entries by
	// their old position would now give one parameter the value of the other.
	container->moveToFront (container->addInteger (0, 9, "Trim", 0));
	AutoPtr<Attributes> third (new Attributes);
	container->storeParams (*third, false);
	MutableCString key;
	// Attributes are written in the order of the entries, so the one just moved to the front comes
	// first.
	third->getAttributeName (key, 0);
	EXPECT_STREQ (key.str (), "Trim");
	third->setAttribute ("Level", Variant (int64_t (7)));
	container->restoreParams (*third, false, false);
	EXPECT_EQ (gain->getValue ().getInt (), 7);
}

TEST (ParamContainerStorage, OnlyStorableParametersAreSavedAndPythonReadsThem)
{
	AutoPtr<ParamContainer> container (new ParamContainer);
	container->addInteger (0, 100, "plain", 0)->setValue (Variant (int64_t (5)), false);
	IParameter* kept = container->addString ("Name (x)", 0);
	String value;
	// The accented letter and the quotation marks make the text pass through the escaping of JSON
	// on its way to Python.
	value.appendCString (TextEncoding::kUTF8, "caf\xC3\xA9 \"1\"");
	kept->fromString (value, false);
	kept->setFlag (IParameter::kStorable, true);
	container->addFloat ("other", 0, 0, 1);

	AutoPtr<Attributes> list (new Attributes);
	// Three entries, one attribute: save leaves out those without kStorable.
	ASSERT_TRUE (container->save (Storage (*list)));
	EXPECT_EQ (list->countAttributes (), 1);

	std::string json = StorageTest::json (*list);
	ExternalTools::TempFile file (json);
	int status = 0;
	// A separate JSON reader confirms the single key and its text. The single quotes keep the
	// shell from touching the program, and the accented letter is written as an escape that Python
	// resolves itself.
	std::string read = ExternalTools::run (std::string (ExternalTools::kPython) +
	                                           " -c 'import json,sys; d=json.load(open(sys.argv[1])); "
	                                           "print(len(d), d[\"Name__x_\"] == \"caf\\u00e9 \\\"1\\\"\")' " +
	                                           file.path,
	                                       &status);
	EXPECT_EQ (status, 0);
	EXPECT_EQ (read, "1 True\n");

	// A list without the attribute leaves the value and still loads.
	AutoPtr<ParamContainer> again (new ParamContainer);
	IParameter* missing = again->addInteger (0, 9, "Name (x)", 0);
	missing->setFlag (IParameter::kStorable, true);
	missing->setValue (Variant (int64_t (3)), false);
	AutoPtr<Attributes> empty (new Attributes);
	EXPECT_TRUE (again->load (Storage (*empty)));
	// For a single parameter the absent attribute is reported as false, whereas load above counts
	// the same case as success.
	EXPECT_FALSE (ParamContainer::restoreParam (*empty, missing, true));
	EXPECT_EQ (missing->getValue ().getInt (), 3);
}

TEST (ParamContainerStorage, StoredTextsAreReadAfterTheParametersType)
{
	AutoPtr<ParamContainer> container (new ParamContainer);
	IParameter* text = container->addString ("t", 0);
	IParameter* integer = container->addInteger (0, 100, "i", 0);
	AutoPtr<ProbeFormatter> formatter (new ProbeFormatter (false));
	integer->setFormatter (formatter);
	// Starts away from 12, so the 12 expected later must come from the restore.
	integer->setValue (Variant (int64_t (50)), false);

	AutoPtr<Attributes> list (new Attributes);
	list->setAttribute ("t", ParamTest::text ("12"));
	list->setAttribute ("i", ParamTest::text ("12"));
	// The same stored text "12" stays a text for the string parameter and becomes the number 12
	// for the integer one.
	container->restoreParams (*list, false, false);
	EXPECT_EQ (textOf (*text), "12");
	EXPECT_EQ (integer->getValue ().getInt (), 12);

	// A text that is no number goes to fromString: the formatter reads "ok 7", not "abc".
	list->setAttribute ("i", ParamTest::text ("abc"));
	// The result says that the attribute was found, not that its text was accepted: the call
	// returns true while the value stays at 12.
	EXPECT_TRUE (ParamContainer::restoreParam (*list, integer, false));
	EXPECT_EQ (integer->getValue ().getInt (), 12);
	list->setAttribute ("i", ParamTest::text ("ok 7"));
	ParamContainer::restoreParam (*list, integer, false);
	EXPECT_EQ (integer->getValue ().getInt (), 7);
}

TEST (ParamContainerStorage, RestoringWithUpdateTellsTheControllerOfChangesOnly)
{
	AutoPtr<RecordingController> controller (new RecordingController);
	AutoPtr<ParamContainer> container (new ParamContainer);
	container->setController (controller.get ());
	IParameter* same = container->addInteger (0, 9, "same", 0);
	IParameter* changed = container->addInteger (0, 9, "changed", 0);
	IParameter* always = container->addInteger (0, 9, "always", 0);
	// With this flag a parameter reports a set value even if it equals the current one.
	always->setFlag (IParameter::kSignalAlways, true);
	for (IParameter* p : {same, changed, always})
	{
		p->setFlag (IParameter::kStorable, true);
		p->setValue (Variant (int64_t (4)), false);
	}
	AutoPtr<Attributes> list (new Attributes);
	container->storeParams (*list, true);
	// The list now holds 4, 6 and 4 against current values of 4, 4 and 4. "same" stays silent,
	// "changed" reports 6, and "always" reports its unchanged 4 because of its flag, giving two
	// updates in the order of the entries.
	list->setAttribute ("changed", Variant (int64_t (6)));
	// Drops whatever was recorded while the values were set up, so that the count starts with the
	// load.
	controller->clear ();
	ASSERT_TRUE (container->load (Storage (*list)));
	ASSERT_EQ (controller->updates (), 2);
	EXPECT_EQ (controller->seen[0].getInt (), 6);
	EXPECT_EQ (controller->seen[1].getInt (), 4);
	pump ();
}

TEST (ParamContainerStorage, AStoredImageOutlivesItsProvidersHold)
{
	AutoPtr<ParamContainer> container (new ParamContainer);
	IImageProvider* provider = container->addImage ("picture", 0);
	AutoPtr<Attributes> list (new Attributes);
	{
		// The inner scope gives up the test's own reference to the image. Once the provider is set
		// to null as well, the list's reference has to keep the image alive.
		AutoPtr<Image> image (new Image (12, 34));
		provider->setImage (image, false);
		ParamContainer::storeParam (*list, queryAs<IParameter> (provider));
	}
	provider->setImage (nullptr, false);
	Variant stored;
	ASSERT_TRUE (list->getAttribute (stored, "picture"));
	AutoPtr<IImage> image = queryAs<IImage> (stored.getObject ());
	ASSERT_TRUE (image);
	EXPECT_EQ (image->getHeight (), 34);
}

TEST (ParamContainer, ClonesAndResets)
{
	AutoPtr<ParamContainer> source (new ParamContainer);
	IParameter* storable = source->addInteger (0, 9, "s", 3);
	storable->setFlag (IParameter::kStorable, true);
	storable->setDefault (Variant (int64_t (2)));
	storable->setValue (Variant (int64_t (8)), false);
	IParameter* plain = source->addInteger (0, 9, "p", 4);
	plain->setValue (Variant (int64_t (8)), false);

	AutoPtr<RecordingController> controller (new RecordingController);
	AutoPtr<ParamContainer> target (new ParamContainer);
	target->setController (controller.get ());
	// Clones are new objects with the tag and value of their source, connected to the controller
	// of the target container.
	target->addClonesFrom (*source);
	ASSERT_EQ (target->count (), 2);
	EXPECT_NE (target->at (0), storable);
	EXPECT_EQ (target->at (0)->getTag (), 3u);
	EXPECT_EQ (target->at (1)->getValue ().getInt (), 8);
	EXPECT_EQ (target->at (1)->getController (), static_cast<IController*> (controller));

	// With true, the reset is limited to storable entries: "s" goes from 8 to its default 2 while
	// "p" keeps its 8. The call with false then resets "p" too, to 0, as no default was set for
	// it.
	source->resetToDefaults (true, false);
	EXPECT_EQ (storable->getValue ().getInt (), 2);
	EXPECT_EQ (plain->getValue ().getInt (), 8);
	source->resetToDefaults (false, false);
	EXPECT_EQ (plain->getValue ().getInt (), 0);
	source->enableAll (false);
	EXPECT_FALSE (storable->isEnabled ());
	pump ();
}
