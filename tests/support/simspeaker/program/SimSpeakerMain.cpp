// simspeaker: runs up to 64 simulated speakers on the process's network
// manager, each an announced server found by discovery, and takes control
// lines on its standard input (see SpeakerCommands). Run it only inside a
// private network namespace (netns-run): it binds the discovery port.
//
//     simspeaker [--count N] [--type ZeltJ5/1.4] [--pid SIM-0001] [--images DIR] [--large PARAMS]
//                [--meter-level DB] [--client-timeout MS] [--keep-reset-trigger] [--quiet] [--verbose]
//
// --large fills each speaker up to that many parameters, as the large speaker
// definitions do; --meter-level makes every speaker's meters show that level
// (the control line "level DB|off" changes it for the selected speaker);
// --quiet speakers send no meter frames; --client-timeout sets how long a
// speaker waits for a silent client before it drops it (its subscription and
// meters with it), for clients that run slowly (under the sanitizers);
// --keep-reset-trigger speakers keep their factory-reset trigger at 1 once
// they have reset, as a device may that never sets it back.
//
// The program is built on zqnet's parts rather than the library, so that the
// control line "to B ..." can write a record with any target id on a
// client's connection, as a hostile device may.

#include "SimulatedSpeaker.h"
#include "SpeakerCommands.h"

#include "devicenet/INetworkManager.h"
#include "devicenet/ZQNet.h"
#include "manager/NetworkManager.h"
#include "registry/EndpointRegistry.h"
#include "tcp/Connection.h"
#include "tcp/ProxyEndpoint.h"

#include <poll.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace SimSpeaker;

namespace {

constexpr int kMaxSpeakers = 64;
constexpr long kMaxClientTimeout = 3600000;
// The network manager hands over events at most every 10 ms; waking more
// often for the input only costs time.
constexpr int kPassMilliseconds = 10;

void report (uint32_t, const char* text)
{
	std::fprintf (stderr, "ZQNET:%s\n", text);
}

/** The pid of the speaker at index: the digits at the end of the first one, counted on. */
std::string pidAt (const std::string& first, int index)
{
	size_t digits = first.find_last_not_of ("0123456789") + 1;
	if (digits == first.size () || index == 0)
		return index == 0 ? first : first + "-" + std::to_string (index + 1);
	std::string number = std::to_string (std::strtol (first.c_str () + digits, nullptr, 10) + index);
	size_t width = first.size () - digits;
	if (number.size () < width)
		number.insert (0, width - number.size (), '0');
	return first.substr (0, digits) + number;
}

/** Puts the record on the connection of the client's proxy as it is, its
    target id unchanged (the proxy would set it to the client's own). */
bool sendRaw (uint32_t clientId, const ZqEventRecord& record)
{
	ZQ::EndpointRegistry& registry = ZQ::NetworkManager::instance ().getRegistry ();
	Core::Threads::ScopedLock lock (registry.getMutex ());
	ZQ::ProxyEndpoint* proxy = ZQ::ProxyEndpoint::find (registry, int32_t (clientId));
	return proxy && proxy->connection && proxy->connection->post (record) == 1;
}

bool writeAll (const std::string& text)
{
	size_t done = 0;
	while (done < text.size ())
	{
		ssize_t written = write (STDOUT_FILENO, text.data () + done, text.size () - done);
		if (written <= 0)
			return false;
		done += size_t (written);
	}
	return true;
}

} // namespace

int main (int argc, char** argv)
{
	int count = 1;
	std::string type = "ZeltJ5/1.4";
	std::string pid = "SIM-0001";
	std::string images = DeviceImage::imagesFolder ();
	int large = 0;
	double meterLevel = std::nan ("");
	bool quiet = false;
	long clientTimeout = 0;
	bool keepResetTrigger = false;
	for (int i = 1; i < argc; i++)
	{
		std::string option = argv[i];
		const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
		if (option == "--verbose")
			ZQSetReportFunction (report);
		else if (option == "--quiet")
			quiet = true;
		else if (option == "--keep-reset-trigger")
			keepResetTrigger = true;
		else if (value && option == "--count")
			count = std::atoi (argv[++i]);
		else if (value && option == "--type")
			type = argv[++i];
		else if (value && option == "--pid")
			pid = argv[++i];
		else if (value && option == "--images")
			images = argv[++i];
		else if (value && option == "--large")
			large = std::atoi (argv[++i]);
		else if (value && option == "--meter-level")
		{
			char* end = nullptr;
			meterLevel = std::strtod (argv[++i], &end);
			if (end == argv[i] || *end != 0 || !std::isfinite (meterLevel))
			{
				std::fprintf (stderr, "simspeaker: --meter-level takes a level in dB\n");
				return 2;
			}
		}
		else if (value && option == "--client-timeout")
		{
			char* end = nullptr;
			clientTimeout = std::strtol (argv[++i], &end, 10);
			if (end == argv[i] || *end != 0 || clientTimeout < 1 || clientTimeout > kMaxClientTimeout)
			{
				std::fprintf (stderr, "simspeaker: --client-timeout takes 1 to %ld ms\n", kMaxClientTimeout);
				return 2;
			}
		}
		else
		{
			std::fprintf (stderr, "usage: simspeaker [--count N] [--type T/V] [--pid P] [--images DIR] "
			                      "[--large PARAMS] [--meter-level DB] [--client-timeout MS] [--keep-reset-trigger] "
			                      "[--quiet] [--verbose]\n");
			return 2;
		}
	}
	if (count < 1 || count > kMaxSpeakers)
	{
		std::fprintf (stderr, "simspeaker: --count takes 1 to %d\n", kMaxSpeakers);
		return 2;
	}

	DeviceImage image;
	std::string family = type.substr (0, type.find ('/'));
	std::string error;
	if (!image.loadFile (images + "/" + family + ".json", &error) &&
	    !image.loadFile (images + (family.rfind ("KV", 0) == 0 ? "/KV2.json" : "/ZeltJ5.json"), &error))
	{
		std::fprintf (stderr, "simspeaker: no device image: %s\n", error.c_str ());
		return 1;
	}
	if (large > 0)
		image = DeviceImage::makeLarge (large, &image);

	INetworkManager* manager = ZQGetNetworkManager ();
	manager->setLocalName ("simspeaker");
	if (manager->startup (false) != 0)
	{
		std::fprintf (stderr, "simspeaker: the network does not start\n");
		return 1;
	}
	std::vector<std::unique_ptr<SimulatedSpeaker>> speakers;
	for (int i = 0; i < count; i++)
	{
		speakers.push_back (std::make_unique<SimulatedSpeaker> (type, pidAt (pid, i), image));
		if (!std::isnan (meterLevel))
			speakers.back ()->setMeterLevel (meterLevel);
		speakers.back ()->setStreamingMeters (!quiet);
		speakers.back ()->setKeepingResetTrigger (keepResetTrigger);
		speakers.back ()->setRawSender (sendRaw);
		if (clientTimeout > 0)
			speakers.back ()->setClientTimeout (uint32_t (clientTimeout));
		if (speakers.back ()->open (0) != 0)
		{
			std::fprintf (stderr, "simspeaker: speaker %d does not open\n", i);
			return 1;
		}
	}
	SpeakerCommands commands (speakers);
	writeAll ("ready " + std::to_string (count) + "\n");

	std::string pending;
	bool inputOpen = true;
	while (inputOpen && !commands.wantsQuit ())
	{
		manager->processTick ();
		for (auto& speaker : speakers)
			speaker->tick ();
		pollfd input {STDIN_FILENO, POLLIN, 0};
		if (poll (&input, 1, kPassMilliseconds) <= 0)
			continue;
		char buffer[4096];
		ssize_t got = read (STDIN_FILENO, buffer, sizeof (buffer));
		if (got <= 0)
		{
			inputOpen = false;
			break;
		}
		pending.append (buffer, size_t (got));
		for (size_t end = pending.find ('\n'); end != std::string::npos; end = pending.find ('\n'))
		{
			std::string line = pending.substr (0, end);
			pending.erase (0, end + 1);
			if (!writeAll (commands.run (line)))
				inputOpen = false;
		}
		if (pending.size () > 65536)
			pending.clear (); // no line is that long: drop the garbage
	}
	for (auto& speaker : speakers)
		speaker->withdraw ();
	manager->processTick ();
	manager->flush (200);
	speakers.clear ();
	manager->shutdown ();
	return 0;
}
