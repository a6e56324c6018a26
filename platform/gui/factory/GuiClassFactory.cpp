// The class factory of the GUI stand-in, registered with the system's
// plug-in manager while the program loads: the stand-in's classes that other
// layers create by class id are entered here.

#include "core/factory/ClassFactory.h"
#include "platform/system/PlugInManager.h"

namespace {

const bool registered = [] {
	AutoPtr<ClassFactory> factory (new ClassFactory);
	return GetPlugInManager ()->registerFactory (factory);
}();

} // namespace
