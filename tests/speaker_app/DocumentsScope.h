#pragma once
// Every test that writes documents does so in a documents folder of its own:
// the XDG folders lie below the test's folder while the scope lives, and the
// application's title names the program's folder in it.

#include "app/RuntimeEnvironment.h"
#include "core/values/String.h"
#include "platform/files/NativeFileSystem.h"
#include "platform/files/NativeFileWriting.h"
#include "platform/files/SystemFolders.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace AppTest {

class DocumentsScope
{
public:
	explicit DocumentsScope (const std::string& testFolder)
	: root (testFolder + "/xdg"),
	  oldTitle (RuntimeEnvironment::instance ().hasTitle () ? RuntimeEnvironment::instance ().getTitle () : String ())
	{
		PlatformFiles::SystemFolders::setRoot (root);
		RuntimeEnvironment::instance ().setTitle (String ("Zelt Control"));
	}
	~DocumentsScope ()
	{
		PlatformFiles::SystemFolders::setRoot ("");
		RuntimeEnvironment::instance ().setTitle (oldTitle);
	}
	DocumentsScope (const DocumentsScope&) = delete;
	DocumentsScope& operator= (const DocumentsScope&) = delete;

	/** The documents folder itself. */
	std::string documents () const { return root + "/documents"; }
	/** The program's folder in it. */
	std::string program () const { return documents () + "/Kestrova/Zelt Control"; }
	std::string venues () const { return program () + "/Venues"; }
	std::string cache () const { return program () + "/Cache"; }
	std::string presets (const char* kind) const { return program () + "/Presets/" + kind; }

	static std::vector<std::string> names (const std::string& folder)
	{
		return PlatformFiles::NativeFileWriting::listNames (folder);
	}
	static bool exists (const std::string& path) { return PlatformFiles::NativeFileSystem::exists (path); }
	static std::string read (const std::string& path)
	{
		std::ifstream file (path, std::ios::binary);
		std::stringstream text;
		text << file.rdbuf ();
		return text.str ();
	}
	static void write (const std::string& path, const std::string& content)
	{
		std::ofstream file (path, std::ios::binary | std::ios::trunc);
		file << content;
	}

private:
	std::string root;
	String oldTitle;
};

} // namespace AppTest
