/*
 * Passes requests to relaunch this program or start another on to ProcessControl. Each is traced
 * first, so a failed attempt shows up too.
 */
#include "platform/system/ExecutableLoader.h"

#include "platform/system/ProcessControl.h"
#include "platform/system/ServiceTrace.h"

namespace {

std::string traceLine (const char* what, const std::vector<std::string>& words)
{
	std::string line (what);
	// The words "/bin/a" and "-v" give "ExecutableLoader::start /bin/a -v". Nothing is quoted, so
	// a word containing a space reads as two.
	for (const std::string& word : words)
		line += " " + word;
	return line;
}

class ExecutableLoader: public IExecutableLoader
{
public:
	bool relaunch (const std::vector<std::string>& arguments) override
	{
		ServiceTrace::record (traceLine ("ExecutableLoader::relaunch", arguments));
		return ProcessControl::relaunchExecutable (arguments);
	}

	bool startExecutable (const std::string& path, const std::vector<std::string>& arguments) override
	{
		std::vector<std::string> words {path};
		words.insert (words.end (), arguments.begin (), arguments.end ());
		ServiceTrace::record (traceLine ("ExecutableLoader::start", words));
		return ProcessControl::startExecutable (path, arguments);
	}
};

} // namespace

IExecutableLoader* GetExecutableLoader ()
{
	static ExecutableLoader* loader = new ExecutableLoader;
	return loader;
}
