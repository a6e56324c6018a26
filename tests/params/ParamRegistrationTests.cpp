/*
 * Pins down what the class registry promises for the parameter classes: creation by name and by
 * class id, registration order, default ranges and values, script method tables and the interfaces
 * answered. One table, kClasses, drives the first two tests, while the others look at single
 * classes. The later tests follow reference counts closely, because a palette holder does not
 * count for its owner, whereas other interface queries do. Cloning is checked for what is shared,
 * such as palettes and images, and what is copied, such as list entries.
 */
#include "params/ColorParam.h"
#include "params/CommandParam.h"
#include "params/FloatParam.h"
#include "params/IColorParam.h"
#include "params/ICommandParam.h"
#include "params/IImageProvider.h"
#include "params/IListParam.h"
#include "params/IMenuExtension.h"
#include "params/IPaletteProvider.h"
#include "params/IScrollParam.h"
#include "params/ImageProvider.h"
#include "params/IntParam.h"
#include "params/ListParam.h"
#include "params/MenuParam.h"
#include "params/PaletteParam.h"
#include "params/ScrollParam.h"
#include "params/StringParam.h"

#include "ParamTestSupport.h"

#include "core/object/BaseRuntime.h"
#include "core/object/ClassRegistry.h"
#include "platform/gui/Image.h"
#include "platform/gui/Palette.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace ParamTest;

namespace {

ClassRegistry& registry ()
{
	return BaseRuntime::instance ().getClassRegistry ();
}

// One row of expectations for a registered class: the two keys it is found under, its record, the
// parameter type a fresh object reports and one further interface it has to answer.
struct ClassCase
{
	const char* name;
	UID classUID;
	const ClassRecord* record;
	int32_t type;
	UID extraInterface; ///< beyond IParameter; the null id for none
};

// The row order matters: RegisteredInOrderWithoutPersistentNames expects these classes at rising
// registry indexes, so a new row belongs where its class is registered.
const ClassCase kClasses[] = {
	{"CommandParam", CommandParam::kClassUID, &CommandParam::classRecord, IParameter::kCommand, ICommandParam::kIID},
	{"ScrollParam", ScrollParam::kClassUID, &ScrollParam::classRecord, IParameter::kInteger, IScrollParam::kIID},
	{"ColorParam", ColorParam::kClassUID, &ColorParam::classRecord, IParameter::kColor, IColorParam::kIID},
	{"ImageProvider", ImageProvider::kClassUID, &ImageProvider::classRecord, IParameter::kImage, IImageProvider::kIID},
	{"ListParam", ListParam::kClassUID, &ListParam::classRecord, IParameter::kList, IListParam::kIID},
	{"MenuParam", MenuParam::kClassUID, &MenuParam::classRecord, IParameter::kList, IMenuExtension::kIID},
	{"PaletteParam", PaletteParam::kClassUID, &PaletteParam::classRecord, IParameter::kList, IPaletteProvider::kIID},
	{"StringParam", StringParam::kClassUID, &StringParam::classRecord, IParameter::kString, UID ()},
	{"FloatParam", FloatParam::kClassUID, &FloatParam::classRecord, IParameter::kFloat, UID ()},
	{"IntParam", IntParam::kClassUID, &IntParam::classRecord, IParameter::kInteger, UID ()},
	{"Parameter", Parameter::kClassUID, &Parameter::classRecord, IParameter::kToggle, UID ()},
};

} // namespace

TEST (ParamRegistration, EveryClassIsMadeByNameAndByClassId)
{
	for (const ClassCase& c : kClasses)
	{
		SCOPED_TRACE (c.name);
		// Records are compared by address, so the registry has to hand out the class's own static
		// record and not an equal copy.
		ASSERT_EQ (registry ().findClass (c.name), c.record);
		EXPECT_EQ (registry ().findClass (c.classUID), c.record);
		for (Object* made : {registry ().createObject (c.name), registry ().createObject (c.classUID)})
		{
			ASSERT_NE (made, nullptr);
			AutoPtr<Object> object (made);
			// isClass asks for the exact class, so a factory that made a base or derived class
			// would fail here even though the cast to Parameter would still succeed.
			EXPECT_TRUE (object->isClass (*c.record));
			EXPECT_TRUE (object->canCast (Parameter::classRecord));
			AutoPtr<IParameter> param = queryAs<IParameter> (object->asUnknown ());
			ASSERT_TRUE (param);
			EXPECT_EQ (param->getType (), c.type);
			EXPECT_STREQ (param->getName ().str (), "");
			void* extra = nullptr;
			if (c.extraInterface != UID ())
			{
				// The palette holder is handed out without a reference.
				EXPECT_EQ (object->queryInterface (c.extraInterface, &extra), kResultOk);
				if (extra && c.extraInterface != IPaletteProvider::kIID)
					static_cast<IUnknown*> (extra)->release ();
			}
		}
	}
}

TEST (ParamRegistration, RegisteredInOrderWithoutPersistentNames)
{
	// Starting at -1 makes index 0 acceptable for the first row. A class that is not found leaves
	// index at -1, which can never exceed previous and so fails as well. Other classes may sit
	// between two rows.
	int32_t previous = -1;
	for (const ClassCase& c : kClasses)
	{
		SCOPED_TRACE (c.name);
		int32_t index = -1;
		for (int32_t i = 0; i < registry ().countClasses (); i++)
			if (registry ().getClass (i) == c.record)
				index = i;
		EXPECT_GT (index, previous);
		previous = index;
		// The record answers the plain class name here, so giving one of these classes a differing
		// persistent name fails the test.
		EXPECT_STREQ (c.record->getPersistentName (), c.name);
	}
}

TEST (ParamRegistration, RegistryDefaults)
{
	AutoPtr<Parameter> floatParam (Parameter::createByClassName ("FloatParam"));
	ASSERT_TRUE (floatParam);
	EXPECT_EQ (floatParam->getMin ().getFloat (), 0.0);
	EXPECT_EQ (floatParam->getMax ().getFloat (), 100.0);
	EXPECT_EQ (floatParam->getValue ().getFloat (), 0.0);
	EXPECT_EQ (floatParam->getStepCount (), 100);

	AutoPtr<Parameter> intParam (Parameter::createByClassName ("IntParam"));
	EXPECT_EQ (intParam->getMax ().getInt (), 100);

	AutoPtr<Parameter> list (Parameter::createByClassName ("ListParam"));
	// A list's maximum is its entry count minus one, so an empty list reports 0 - 1 = -1.
	EXPECT_EQ (list->getMax ().getInt (), -1);

	AutoPtr<Parameter> command (Parameter::createByClassName ("CommandParam"));
	auto* commandParam = static_cast<CommandParam*> (command.get ());
	EXPECT_STREQ (commandParam->getCategory ().str (), "");
	EXPECT_STREQ (commandParam->getCommandName ().str (), "");

	AutoPtr<Parameter> colour (Parameter::createByClassName ("ColorParam"));
	// -16777216 is the bit pattern 0xFF000000 read as a signed 32-bit integer.
	EXPECT_EQ (colour->getValue ().getInt (), -16777216);

	AutoPtr<Parameter> palette (Parameter::createByClassName ("PaletteParam"));
	EXPECT_EQ (static_cast<PaletteParam*> (palette.get ())->getPaletteHolder ().getPalette (), nullptr);
}

TEST (ParamRegistration, CurvesAreNotMadeByName)
{
	// Curves have class records and can be cloned, yet neither the general factory nor the
	// parameter factory may make one from its name.
	for (const char* name : {"ConcaveCurve", "ConvexCurve", "InterpolatorCurve", "ParamCurve"})
	{
		SCOPED_TRACE (name);
		EXPECT_EQ (registry ().createObject (name), nullptr);
		EXPECT_EQ (Parameter::createByClassName (name), nullptr);
	}
}

TEST (ParamRegistration, MethodTables)
{
	// Joins a method table into one string, with argument names in brackets when a row has them.
	// The walk ends at the row whose name is null, and a class without a table gives an empty
	// string. Each entry leaves a trailing space, which the expected texts include.
	auto names = [] (const ClassRecord& record) {
		std::string all;
		for (const ClassRecord::MethodRow* row = record.getMethods (); row && row->name; row++)
			all += std::string (row->name) + (row->arguments ? "(" + std::string (row->arguments) + ")" : "") + " ";
		return all;
	};
	EXPECT_EQ (names (Parameter::classRecord),
	           "setValue fromString setNormalized getNormalized setFormatter setCurve isType ");
	// Only the class's own rows are listed: setValue and the other Parameter methods do not show
	// up again, although ListParam derives from Parameter.
	EXPECT_EQ (names (ListParam::classRecord),
	           "appendString appendValue removeAll getValueAt getSelectedValue selectValue ");
	EXPECT_EQ (names (ImageProvider::classRecord), "setImage(image, update) ");
}

TEST (ParamRegistration, InterfaceAnswers)
{
	AutoPtr<MenuParam> menu (new MenuParam);
	EXPECT_TRUE (queryAs<IListParam> (menu->asUnknown ()));
	EXPECT_TRUE (queryAs<IMenuExtension> (menu->asUnknown ()));

	AutoPtr<IntParam> plain (new IntParam);
	// The pointer starts as a non-null dummy so that the check below can tell a failed query that
	// clears it from one that leaves it alone.
	void* found = reinterpret_cast<void*> (1);
	// The code is written as a number, so the test also fails if the constant keeps its name but
	// changes its value.
	EXPECT_EQ (plain->queryInterface (IListParam::kIID, &found), tresult (0x80004002));
	EXPECT_EQ (found, nullptr);

	// Every interface table queries and counts for the whole object.
	AutoPtr<ColorParam> colour (new ColorParam);
	IParameter* table = colour->asParameter ();
	void* throughTable = nullptr;
	void* throughObject = nullptr;
	ASSERT_EQ (table->queryInterface (IColorParam::kIID, &throughTable), kResultOk);
	ASSERT_EQ (colour->queryInterface (IColorParam::kIID, &throughObject), kResultOk);
	EXPECT_EQ (throughTable, throughObject);
	// The static_cast yields the address of the IColorParam part of the object, which the query
	// has to return for calls through the void pointer to work.
	EXPECT_EQ (throughTable, static_cast<IColorParam*> (colour.get ()));
	// One reference belongs to the AutoPtr and two to the queries. They are given back through two
	// different interfaces, and the count still returns to 1 because the tables share the object's
	// single count.
	EXPECT_EQ (colour->getRefCount (), 3);
	static_cast<IColorParam*> (throughTable)->release ();
	table->release ();
	EXPECT_EQ (colour->getRefCount (), 1);
	(void)throughObject;
}

TEST (ParamRegistration, PaletteHolderLivesWithItsOwner)
{
	AutoPtr<ColorParam> colour (new ColorParam);
	void* found = nullptr;
	// The holder is a part of the parameter, so the pointer is good only while the parameter
	// lives.
	ASSERT_EQ (colour->queryInterface (IPaletteProvider::kIID, &found), kResultOk);
	auto* holder = static_cast<IPaletteProvider*> (found);
	EXPECT_EQ (holder, &colour->getPaletteHolder ());
	EXPECT_EQ (colour->getRefCount (), 1) << "the holder's release gives nothing back, so none is taken";

	void* self = nullptr;
	// This is the standard COM id of IUnknown. The holder answers it with itself and refuses
	// IParameter below, so it has an identity apart from its owner.
	EXPECT_EQ (holder->queryInterface (UID (0x00000000, 0x0000, 0x0000, 0xC0, 0, 0, 0, 0, 0, 0, 0x46), &self),
	           kResultOk);
	EXPECT_EQ (self, holder);
	EXPECT_EQ (holder->queryInterface (IPaletteProvider::kIID, &self), kResultOk);
	EXPECT_EQ (self, holder);
	EXPECT_EQ (holder->queryInterface (IParameter::kIID, &self), kNoInterface);
	EXPECT_EQ (self, nullptr);
	// Both calls answer a constant 1 and leave the owner's count alone, so a reference on the
	// holder cannot keep the parameter alive.
	EXPECT_EQ (holder->retain (), 1);
	EXPECT_EQ (holder->release (), 1);
	EXPECT_EQ (colour->getRefCount (), 1);

	// Holding and replacing a palette counts on the palette only.
	AutoPtr<ColorPalette> palette (new ColorPalette {1, 2});
	holder->setPalette (palette);
	EXPECT_EQ (palette->getRefCount (), 2);
	// Setting the palette already held must leave the count at 2: one for the test and one for the
	// holder.
	holder->setPalette (palette);
	EXPECT_EQ (palette->getRefCount (), 2);
	holder->setPalette (nullptr);
	EXPECT_EQ (palette->getRefCount (), 1);
}

TEST (ParamRegistration, ClonesCopyWhatTheirClassHolds)
{
	AutoPtr<ColorPalette> palette (new ColorPalette {7});
	AutoPtr<Image> image (new Image (4, 4));

	AutoPtr<ScrollParam> scroll (new ScrollParam (50, "scroll"));
	// 0.5 has an exact binary form, so the copy can be compared for equality below.
	scroll->setPageSize (0.5f);
	scroll->setValue (Variant (int64_t (20)), false);
	AutoPtr<ScrollParam> scrollCopy (static_cast<ScrollParam*> (scroll->clone ()));
	EXPECT_TRUE (scrollCopy->isClass (ScrollParam::classRecord));
	EXPECT_EQ (scrollCopy->getMax ().getInt (), 50);
	EXPECT_EQ (scrollCopy->getValue ().getInt (), 20);
	EXPECT_EQ (scrollCopy->getPageSize (), 0.5f);

	AutoPtr<CommandParam> command (new CommandParam ("button", "File", "Open"));
	AutoPtr<CommandParam> commandCopy (static_cast<CommandParam*> (command->clone ()));
	EXPECT_STREQ (commandCopy->getCategory ().str (), "File");
	EXPECT_STREQ (commandCopy->getCommandName ().str (), "Open");
	EXPECT_STREQ (commandCopy->getName ().str (), "button");

	AutoPtr<ColorParam> colour (new ColorParam);
	colour->getPaletteHolder ().setPalette (palette);
	colour->setColor (0x11223344, false);
	{
		AutoPtr<ColorParam> colourCopy (static_cast<ColorParam*> (colour->clone ()));
		// The palette is shared, not duplicated: the test, the original and the copy hold one
		// reference each. The inner scope ends the copy, and the count falls back to 2.
		EXPECT_EQ (palette->getRefCount (), 3);
		uint32_t copied = 0;
		colourCopy->getColor (copied);
		EXPECT_EQ (copied, 0x11223344u);
		EXPECT_EQ (colourCopy->getPaletteHolder ().getPalette (), palette.get ());
	}
	EXPECT_EQ (palette->getRefCount (), 2);

	AutoPtr<ImageProvider> provider (new ImageProvider);
	provider->setImage (image, false);
	provider->getPaletteHolder ().setPalette (palette);
	EXPECT_EQ (image->getRefCount (), 2);
	{
		AutoPtr<ImageProvider> providerCopy (static_cast<ImageProvider*> (provider->clone ()));
		EXPECT_EQ (image->getRefCount (), 3);
		// The four holders are the test, colour, provider and the provider's copy.
		EXPECT_EQ (palette->getRefCount (), 4);
		EXPECT_EQ (providerCopy->getImage (), image.get ());
	}
	EXPECT_EQ (image->getRefCount (), 2);
	// Dropping the last reference destroys the provider, which has to let go of both its image and
	// its palette.
	provider = nullptr;
	EXPECT_EQ (image->getRefCount (), 1);

	AutoPtr<PaletteParam> swatches (new PaletteParam ("swatches", palette));
	swatches->addString (String ("red"), -1);
	{
		AutoPtr<PaletteParam> swatchesCopy (static_cast<PaletteParam*> (swatches->clone ()));
		EXPECT_EQ (palette->getRefCount (), 4);
		EXPECT_EQ (swatchesCopy->countEntries (), 1);
		// Unlike the palette, entries are copied, so the clone's entry is a separate object.
		EXPECT_NE (swatchesCopy->getEntry (0), swatches->getEntry (0));
	}
	swatches = nullptr;
	colour = nullptr;
	EXPECT_EQ (palette->getRefCount (), 1);
}
