#include "params/FloatParam.h"
#include "params/IListParam.h"
#include "params/MenuParam.h"

#include "core/factory/ClassFactory.h"
#include "core/object/Message.h"
#include "platform/system/PlugInManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

constexpr UID kSharedClass {0x0C1D2E3F, 0x4A5B, 0x4C6D, 0x8E, 0x7F, 0x80, 0x91, 0xA2, 0xB3, 0xC4, 0xD5};
constexpr UID kMessageIID = IMessage::kIID;

/** A factory registered for the life of the object; each class makes a
    message whose id is the factory's name. */
struct NamedFactory
{
	AutoPtr<ClassFactory> factory {new ClassFactory};

	NamedFactory (const char* name, std::initializer_list<UID> classes)
	{
		for (UIDRef classUID : classes)
		{
			ClassDescription description;
			description.classUID = classUID;
			factory->registerClass (
				description,
				[] (UIDRef, void* name) -> IUnknown* {
					return (new Message (static_cast<const char*> (name)))->asUnknown ();
				},
				const_cast<char*> (name));
		}
		EXPECT_TRUE (GetPlugInManager ()->registerFactory (factory));
	}
	~NamedFactory () { EXPECT_TRUE (GetPlugInManager ()->unregisterFactory (factory)); }
};

/** The id of the message made for the class id, or "(none)". */
std::string made (UIDRef classUID)
{
	AutoPtr<IMessage> message (GetPlugInManager ()->createObject<IMessage> (classUID));
	return message ? message->getID ().str () : "(none)";
}

} // namespace

TEST (PlugInManager, AsksTheFactoriesInTheOrderTheyCame)
{
	IPlugInManager* manager = GetPlugInManager ();
	int32_t registered = manager->countFactories ();
	EXPECT_GE (registered, 2); // the GUI stand-in's and the parameter layer's
	EXPECT_EQ (made (kSharedClass), "(none)");
	{
		std::optional<NamedFactory> first (std::in_place, "first", std::initializer_list<UID> {kSharedClass});
		NamedFactory second ("second", {kSharedClass, kMessageIID});
		EXPECT_FALSE (manager->registerFactory (first->factory));
		EXPECT_FALSE (manager->registerFactory (nullptr));
		EXPECT_EQ (manager->countFactories (), registered + 2);
		EXPECT_EQ (made (kSharedClass), "first");
		// An all-zero class id stands for the interface id.
		EXPECT_EQ (made (UID ()), "second");
		first.reset ();
		EXPECT_EQ (made (kSharedClass), "second");
	}
	EXPECT_EQ (manager->countFactories (), registered);

	void* object = reinterpret_cast<void*> (1);
	EXPECT_EQ (manager->createInstance (kSharedClass, kMessageIID, &object), kClassNotRegistered);
	EXPECT_EQ (object, nullptr);
	EXPECT_EQ (manager->createInstance (kSharedClass, kMessageIID, nullptr), kInvalidArgument);
	EXPECT_FALSE (manager->unregisterFactory (nullptr));
}

TEST (PlugInManager, MakesTheParameterClassesByClassId)
{
	AutoPtr<IParameter> real (GetPlugInManager ()->createObject<IParameter> (FloatParam::kClassUID));
	ASSERT_TRUE (real);
	EXPECT_EQ (real->getType (), IParameter::kFloat);
	EXPECT_DOUBLE_EQ (real->getMax ().getFloat (), 100.);
	EXPECT_EQ (real->getStepCount (), 100);
	AutoPtr<IListParam> menu (GetPlugInManager ()->createObject<IListParam> (MenuParam::kClassUID));
	EXPECT_TRUE (menu);
	// A class that does not answer the interface gives nothing.
	EXPECT_FALSE (AutoPtr<IListParam> (GetPlugInManager ()->createObject<IListParam> (FloatParam::kClassUID)));
}
