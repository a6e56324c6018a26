#include "platform/system/ModuleServices.h"

#include "core/values/String.h"

#include <climits>
#include <unistd.h>

tresult GetModuleLocation (String& path, ModuleReference module)
{
	path.empty ();
	if (module != GetMainModule ())
		return kResultFailed;
	char buffer[PATH_MAX];
	ssize_t length = readlink ("/proc/self/exe", buffer, sizeof (buffer) - 1);
	if (length <= 0)
		return kResultFailed;
	path.appendCString (TextEncoding::kUTF8, buffer, int32_t (length));
	return kResultOk;
}
