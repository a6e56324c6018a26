#include "files/NativeLocation.h"
#include "packages/FolderPackage.h"

#include "storage/IUrl.h"

#include "core/values/CString.h"
#include "core/values/String.h"
#include "platform/files/SystemFolders.h"

namespace NativeLocation {

bool toNativePath (std::string& out, IUrl& url)
{
	const String& protocol = url.getProtocol ();
	const String& path = url.getPath ();
	if (url.isRelative () && !path.isEmpty ())
		return false;
	// A zero unit would end the converted text early and name another file.
	int32_t length = path.length ();
	for (int32_t i = 0; i < length; i++)
		if (path.charAt (i) == 0)
			return false;
	// Items of open packages: the package confines the path to its folder.
	if (protocol == String ("package"))
		return FolderPackage::resolveLocation (out, url.getHost (), url);
	MutableCString bytes (path, TextEncoding::kUTF8);
	std::string converted (bytes.str ());
	std::string root;
	if (protocol == String ("file"))
		root = "";
	else if (protocol == String ("resource"))
	{
		root = PlatformFiles::SystemFolders::getResourceFolder ();
		if (root.empty ())
			return false;
	}
	else
		return false;
	if (converted.empty () || converted[0] != '/')
		converted.insert (converted.begin (), '/');
	out = root + converted;
	return true;
}

} // namespace NativeLocation
