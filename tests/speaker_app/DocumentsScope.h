#pragma once
// Every test that writes documents does so in a documents folder of its own:
// the XDG folders lie below the test's folder while the scope lives, and the
// application's title names the program's folder in it.

#include "app/RuntimeEnvironment.h"
#include "core/values/String.h"
#include "platform/files/NativeFileSystem.h"
#include "platform/files/NativeFileWriting.h"
#include "platform/files/SystemFolders.h"

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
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

/** Named pipes made for a test, and a watch that keeps a read of one from
    blocking the test for good: when the test has not finished after the
    time limit, the watch opens every pipe for writing (which succeeds only
    when someone is reading it, and so tells that the program opened it)
    and closes it again, so that a read blocked in it ends. */
class NamedPipes
{
public:
	explicit NamedPipes (std::vector<std::string> paths, std::chrono::seconds limit = std::chrono::seconds (10))
	: paths (std::move (paths))
	{
		for (const std::string& path : this->paths)
			made = ::mkfifo (path.c_str (), 0600) == 0 && made;
		watch = std::thread ([this, limit] {
			std::unique_lock<std::mutex> lock (mutex);
			auto wait = limit;
			while (!done && !finished.wait_for (lock, wait, [this] { return done; }))
			{
				for (const std::string& path : this->paths)
				{
					int fd = ::open (path.c_str (), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
					if (fd >= 0)
					{
						opened = true;
						::close (fd);
					}
				}
				wait = std::chrono::seconds (1);
			}
		});
	}
	~NamedPipes () { finish (); }
	NamedPipes (const NamedPipes&) = delete;
	NamedPipes& operator= (const NamedPipes&) = delete;

	/** Whether every pipe was made. */
	bool wereMade () const { return made; }
	/** Ends the watch; whether a pipe was found open for reading meanwhile. */
	bool finish ()
	{
		{
			std::lock_guard<std::mutex> lock (mutex);
			done = true;
		}
		finished.notify_all ();
		if (watch.joinable ())
			watch.join ();
		return opened;
	}

private:
	std::vector<std::string> paths;
	bool made = true;
	std::mutex mutex;
	std::condition_variable finished;
	bool done = false;
	bool opened = false;
	std::thread watch;
};

} // namespace AppTest
