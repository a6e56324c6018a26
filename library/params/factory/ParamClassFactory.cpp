// The parameter classes offered through the system's plug-in manager, so that
// code outside this layer makes them by class id. Registered while the
// program loads; the ids are the classes' own constants, so the registration
// does not wait for the class records.

#include "params/AliasParam.h"
#include "params/ColorParam.h"
#include "params/CommandParam.h"
#include "params/FloatParam.h"
#include "params/ImageProvider.h"
#include "params/IntParam.h"
#include "params/ListParam.h"
#include "params/MenuParam.h"
#include "params/PaletteParam.h"
#include "params/Parameter.h"
#include "params/ScrollParam.h"
#include "params/StringParam.h"

#include "core/factory/ClassFactory.h"
#include "platform/system/PlugInManager.h"

namespace {

template<class T>
IUnknown* create (UIDRef, void*)
{
	return (new T)->asUnknown ();
}

struct ClassEntry
{
	const char* name;
	UID classUID;
	ClassFactory::CreateFunction create;
};

const ClassEntry kClasses[] = {
	{"CommandParam", CommandParam::kClassUID, create<CommandParam>},
	{"ScrollParam", ScrollParam::kClassUID, create<ScrollParam>},
	{"ColorParam", ColorParam::kClassUID, create<ColorParam>},
	{"ImageProvider", ImageProvider::kClassUID, create<ImageProvider>},
	{"ListParam", ListParam::kClassUID, create<ListParam>},
	{"MenuParam", MenuParam::kClassUID, create<MenuParam>},
	{"PaletteParam", PaletteParam::kClassUID, create<PaletteParam>},
	{"StringParam", StringParam::kClassUID, create<StringParam>},
	{"FloatParam", FloatParam::kClassUID, create<FloatParam>},
	{"IntParam", IntParam::kClassUID, create<IntParam>},
	{"Parameter", Parameter::kClassUID, create<Parameter>},
	{"AliasParam", AliasParam::kClassUID, create<AliasParam>},
};

const bool registered = [] {
	AutoPtr<ClassFactory> factory (new ClassFactory);
	for (const ClassEntry& entry : kClasses)
	{
		ClassDescription description;
		description.classUID = entry.classUID;
		description.category = String ("Vyr");
		description.name = String (entry.name);
		factory->registerClass (description, entry.create, nullptr);
	}
	return GetPlugInManager ()->registerFactory (factory);
}();

} // namespace
