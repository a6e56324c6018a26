#include "platform/files/PackageFolder.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace PlatformFiles {

namespace {

bool realPath (std::string& out, const std::string& path)
{
	char* resolved = ::realpath (path.c_str (), nullptr);
	if (resolved == nullptr)
		return false;
	out = resolved;
	::free (resolved);
	return true;
}

bool hasParentSegment (const std::string& path)
{
	size_t start = 0;
	while (start <= path.size ())
	{
		size_t end = path.find ('/', start);
		if (end == std::string::npos)
			end = path.size ();
		if (path.compare (start, end - start, "..") == 0 && end - start == 2)
			return true;
		start = end + 1;
	}
	return false;
}

} // namespace

bool PackageFolder::isFolder (const std::string& path)
{
	struct stat status;
	return !path.empty () && ::stat (path.c_str (), &status) == 0 && S_ISDIR (status.st_mode);
}

bool PackageFolder::resolveItem (std::string& out, const std::string& folder, const std::string& itemPath)
{
	if (itemPath.empty () || itemPath[0] == '/' || hasParentSegment (itemPath) ||
	    itemPath.find ('\0') != std::string::npos)
		return false;
	std::string root;
	if (!realPath (root, folder) || !isFolder (root))
		return false;

	std::string candidate = folder;
	if (candidate.empty () || candidate.back () != '/')
		candidate += '/';
	candidate += itemPath;

	// The deepest part of the path that exists decides where the item lies;
	// what is left below it does not exist yet and holds no "..".
	std::string part = candidate, resolved;
	while (!realPath (resolved, part))
	{
		int error = errno;
		struct stat status;
		if (error != ENOENT || ::lstat (part.c_str (), &status) == 0)
			return false; // a dangling link, a file used as folder, no access
		size_t slash = part.rfind ('/');
		if (slash == std::string::npos || slash < folder.size ())
			return false;
		part.resize (slash);
	}
	if (resolved != root && resolved.compare (0, root.size () + 1, root + "/") != 0)
		return false;
	out = candidate;
	return true;
}

} // namespace PlatformFiles
