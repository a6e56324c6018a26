/*
 * Holds a single module pointer, which reads as null until one is set.
 */
#include "core/object/ModuleReference.h"

namespace {

const void* mainModule = nullptr;

} // namespace

const void* getModuleReference ()
{
	return mainModule;
}

void setModuleReference (const void* module)
{
	mainModule = module;
}
