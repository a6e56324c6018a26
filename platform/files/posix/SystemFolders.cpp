/*
 * Works out folder paths from the environment, the user-dirs file and the place of the executable,
 * afresh on every request. One mutex guards the settings that the setters replace: the root, the
 * resource folder and the program's folder name. The helpers in the unnamed namespace take no
 * lock; getFolder and getResourceFolder call them while holding it. Only a request for generated
 * content creates folders, so the path returned for another kind may not exist.
 */
#include "platform/files/SystemFolders.h"

#include <sys/stat.h>

#include <cerrno>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace PlatformFiles {

namespace {

// Not recursive: a method that holds it must not call another that locks, so getFolder works out
// the resource folder itself and does not go through getResourceFolder.
std::mutex lock;
std::string root;
std::string resourceFolder;
std::string programFolderName = "ZeltControl";

std::string fromEnvironment (const char* variable, const char* belowHome)
{
	const char* value = ::getenv (variable);
	// The XDG rules take only absolute paths.
	if (value && value[0] == '/')
		return value;
	const char* home = ::getenv ("HOME");
	if (home == nullptr || home[0] != '/')
		return std::string ();
	std::string path = home;
	if (path.back () != '/')
		path += '/';
	return path + belowHome;
}

/** The documents folder that the user-dirs file in the configuration
    folder names ("$HOME/..." or an absolute path), or empty. */
std::string documentsFromUserDirs (const std::string& config)
{
	if (config.empty ())
		return std::string ();
	std::ifstream file (config + "/user-dirs.dirs");
	const std::string key = "XDG_DOCUMENTS_DIR=\"";
	std::string line;
	while (std::getline (file, line))
	{
		size_t start = line.find_first_not_of (" \t");
		// The key must open the line after blanks, which passes over lines commented out with "#".
		// The first line that matches decides the result.
		if (start == std::string::npos || line.compare (start, key.size (), key) != 0)
			continue;
		size_t end = line.rfind ('"');
		// The key ends with the opening quote, so a last quote at that same place means that the
		// value was never closed.
		if (end <= start + key.size () - 1)
			return std::string ();
		std::string value = line.substr (start + key.size (), end - start - key.size ());
		if (value.rfind ("$HOME", 0) == 0)
		{
			const char* home = ::getenv ("HOME");
			if (home == nullptr || home[0] != '/')
				return std::string ();
			// Cuts off the five characters of "$HOME": with HOME as "/home/u", "$HOME/Docs"
			// becomes "/home/u/Docs".
			value = home + value.substr (5);
		}
		// The file's own rule: a relative value, or one that is the home
		// folder itself, names no documents folder.
		if (value.empty () || value[0] != '/')
			return std::string ();
		while (value.size () > 1 && value.back () == '/')
			value.pop_back ();
		const char* home = ::getenv ("HOME");
		if (home && value == home)
			return std::string ();
		return value;
	}
	return std::string ();
}

std::string executableFolder ()
{
	std::vector<char> buffer (4096);
	for (;;)
	{
		ssize_t length = ::readlink ("/proc/self/exe", buffer.data (), buffer.size ());
		if (length < 0)
			return std::string ();
		// readlink cuts a long path without an error, so a completely filled buffer may hold only
		// part of it and the loop tries again with twice the size.
		if (size_t (length) < buffer.size ())
		{
			std::string path (buffer.data (), size_t (length));
			size_t slash = path.rfind ('/');
			return slash == std::string::npos ? std::string () : path.substr (0, slash);
		}
		buffer.resize (buffer.size () * 2);
	}
}

} // namespace

bool SystemFolders::getFolder (std::string& path, uint32_t kind)
{
	std::lock_guard<std::mutex> guard (lock);
	std::string config = root.empty () ? fromEnvironment ("XDG_CONFIG_HOME", ".config") : root + "/config";
	std::string data = root.empty () ? fromEnvironment ("XDG_DATA_HOME", ".local/share") : root + "/data";
	std::string result;
	if (kind == kPlugIns)
	{
		// Needs neither HOME nor an XDG variable, and a root set for tests does not change it.
		std::string resources = resourceFolder;
		if (resources.empty ())
		{
			resources = executableFolder ();
			if (resources.empty ())
				return false;
			resources += "/resources";
		}
		path = resources + "/Plugins";
		return true;
	}
	if (kind == kContent)
	{
		// Generated content: made on request, private to the user.
		std::string cache = root.empty () ? fromEnvironment ("XDG_CACHE_HOME", ".cache") : root + "/cache";
		if (cache.empty ())
			return false;
		path = cache + "/" + programFolderName;
		::mkdir (cache.c_str (), 0700);
		// A folder that is already there counts as success and keeps its permissions. Only the
		// cache folder and the one below it are made, so a missing parent of the cache folder ends
		// in false, with path already set.
		return ::mkdir (path.c_str (), 0700) == 0 || errno == EEXIST;
	}
	if (kind == kDocuments)
	{
		if (!root.empty ())
			result = root + "/documents";
		else if (const char* value = ::getenv ("XDG_DOCUMENTS_DIR"); value && value[0] == '/')
			result = value;
		else
		{
			result = documentsFromUserDirs (config);
			if (result.empty ())
			{
				const char* home = ::getenv ("HOME");
				if (home && home[0] == '/')
					result = std::string (home) + (home[std::strlen (home) - 1] == '/' ? "" : "/") + "Documents";
			}
		}
		if (result.empty ())
			return false;
		path = result;
		return true;
	}
	switch (kind)
	{
	case kSettings:
		result = config;
		break;
	case kAppSettings:
	case kAppSettings32:
	case kAppSettings64:
		// An empty base stays empty, so that a missing HOME ends in false below and not in a
		// folder directly under "/".
		result = config.empty () ? config : config + "/" + programFolderName;
		break;
	case kAppData:
		result = data.empty () ? data : data + "/" + programFolderName;
		break;
	case kAppSupport:
		result = data;
		break;
	default:
		return false;
	}
	if (result.empty ())
		return false;
	path = result;
	return true;
}

std::string SystemFolders::getProgramFolderName ()
{
	std::lock_guard<std::mutex> guard (lock);
	return programFolderName;
}

void SystemFolders::setProgramFolderName (const std::string& name)
{
	std::lock_guard<std::mutex> guard (lock);
	programFolderName = name;
}

void SystemFolders::setRoot (const std::string& newRoot)
{
	std::lock_guard<std::mutex> guard (lock);
	root = newRoot;
	// getFolder appends parts such as "/config", so "/tmp/t//" is kept as "/tmp/t"; a lone "/"
	// stays.
	while (root.size () > 1 && root.back () == '/')
		root.pop_back ();
}

std::string SystemFolders::getResourceFolder ()
{
	std::lock_guard<std::mutex> guard (lock);
	if (!resourceFolder.empty ())
		return resourceFolder;
	std::string folder = executableFolder ();
	// Empty when the executable's own path cannot be read, so that no "/resources" at the top of
	// the file system is returned.
	return folder.empty () ? std::string () : folder + "/resources";
}

void SystemFolders::setResourceFolder (const std::string& path)
{
	std::lock_guard<std::mutex> guard (lock);
	resourceFolder = path;
	while (resourceFolder.size () > 1 && resourceFolder.back () == '/')
		resourceFolder.pop_back ();
}

} // namespace PlatformFiles
