/*
 * Answers the UTF-8 path of the running executable for the main module; any other module, or an
 * unknown path, gives kResultFailed.
 */
#include "platform/system/ModuleServices.h"

#include "core/values/String.h"

#include "base/ExecutablePath.h"

tresult GetModuleLocation (String& path, ModuleReference module)
{
	path.empty ();
	if (module != GetMainModule ())
		return kResultFailed;
	std::string executable = SystemBase::executablePath ();
	if (executable.empty ())
		return kResultFailed;
	path.appendCString (TextEncoding::kUTF8, executable.data (), int32_t (executable.size ()));
	return kResultOk;
}
