#pragma once
// Helpers shared by the socket, network information and TCP tests.

#include "sockets/NetworkInterfaces.h"
#include "sockets/Socket.h"

#include "devicenet/ZQNet.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

// The framework's internals, as the tests name them.
using namespace ZQ;

namespace SocketTest {

/** The veth address that the private test namespace gives its interface. */
inline SocketAddress namespaceAddress ()
{
	return SocketAddress::ipv4 (10, 250, 0, 1);
}

/** True only inside the private network namespace that the test run makes:
    the tests that change addresses or touch /dev/shm never run on a host. */
inline bool insidePrivateNamespace ()
{
	char name[kInterfaceNameSize] = {};
	return geteuid () == 0 && getInterfaceName (name, namespaceAddress ()) && std::strcmp (name, "zq0") == 0;
}

/** Adds an address to the namespace's interface for the life of the object. */
class ExtraAddress
{
public:
	explicit ExtraAddress (const char* cidr)
	: text (cidr)
	{
		added = run ("add");
	}
	~ExtraAddress ()
	{
		if (added)
			run ("del");
	}
	bool isAdded () const { return added; }

private:
	std::string text;
	bool added = false;

	bool run (const char* verb)
	{
		std::string command = std::string ("ip addr ") + verb + " " + text + " dev zq0 2>/dev/null";
		return std::system (command.c_str ()) == 0;
	}
};

/** Collects the framework's reports for the life of the object. */
class ReportCollector
{
public:
	ReportCollector ()
	{
		clear ();
		ZQSetReportFunction (collect);
	}
	~ReportCollector () { ZQSetReportFunction (nullptr); }

	static std::vector<std::string> texts ()
	{
		std::lock_guard<std::mutex> guard (mutex ());
		return list ();
	}
	static void clear ()
	{
		std::lock_guard<std::mutex> guard (mutex ());
		list ().clear ();
	}
	static int count (const std::string& text)
	{
		std::vector<std::string> all = texts ();
		return int (std::count (all.begin (), all.end (), text));
	}

private:
	static std::mutex& mutex ()
	{
		static std::mutex theMutex;
		return theMutex;
	}
	static std::vector<std::string>& list ()
	{
		static std::vector<std::string> theList;
		return theList;
	}
	static void collect (uint32_t, const char* text)
	{
		std::lock_guard<std::mutex> guard (mutex ());
		list ().push_back (text);
	}
};

/** A listening IPv4 TCP socket on loopback with a port the system chose. */
inline Socket* makeLoopbackListener (uint16_t& port)
{
	Socket* listener = new Socket (kFamilyIPv4, Socket::kStream);
	SocketAddress address = SocketAddress::ipv4 (127, 0, 0, 1);
	listener->setOption (kSocketReuseAddress, 1);
	listener->bind (address);
	listener->listen (5);
	SocketAddress bound;
	listener->getLocalAddress (bound);
	port = bound.port;
	return listener;
}

/** Connects a blocking client socket to loopback. */
inline Socket* connectLoopback (uint16_t port)
{
	Socket* client = new Socket (kFamilyIPv4, Socket::kStream);
	client->connect (SocketAddress::ipv4 (127, 0, 0, 1, port));
	return client;
}

} // namespace SocketTest
