#pragma once
// The benchmarks' documents: the XDG folders below a new temporary folder
// while it lives, the speaker definitions loaded and the application titled,
// so that venue files go where the program puts them.

#include "speaker/SpeakerRootComponent.h"

#include "app/RuntimeEnvironment.h"
#include "platform/files/NativeFileSystem.h"
#include "platform/files/SystemFolders.h"

#include <cstdlib>
#include <string>

class Documents
{
public:
	Documents ()
	{
		char name[] = "/tmp/venue-bench-XXXXXX";
		folder = ::mkdtemp (name) ? name : "";
		PlatformFiles::SystemFolders::setRoot (folder);
		SpeakerRootComponent::loadComponentDefinitions ();
		RuntimeEnvironment::instance ().setTitle (String ("Zelt Control"));
	}
	~Documents ()
	{
		PlatformFiles::SystemFolders::setRoot ("");
		PlatformFiles::NativeFileSystem::removeFolder (folder, true);
	}
	Documents (const Documents&) = delete;
	Documents& operator= (const Documents&) = delete;

private:
	std::string folder;
};
