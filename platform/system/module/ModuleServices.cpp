/*
 * Hands out the address of one constant as the reference for the program's module and answers the
 * build's identifier for that reference alone; UID generation is turned into a result code.
 */
#include "platform/system/ModuleServices.h"

#include "core/values/String.h"

#ifndef ZC_MODULE_IDENTIFIER
#error "ZC_MODULE_IDENTIFIER is set by the build"
#endif

namespace {

// Only its address matters: it names the program's module.
const char mainModuleTag = 0;

} // namespace

ModuleReference GetMainModule ()
{
	return &mainModuleTag;
}

tresult GetModuleIdentifier (String& identifier, ModuleReference module)
{
	if (module != &mainModuleTag)
	{
		identifier.empty ();
		return kResultFailed;
	}
	identifier = String (ZC_MODULE_IDENTIFIER);
	return kResultOk;
}

tresult CreateUID (UID& uid)
{
	return uid.generate () ? kResultOk : kResultFailed;
}
