#pragma once
// A private DNS-SD daemon for the tests: a message bus and an avahi daemon in
// a network, mount and process namespace of their own, on a veth interface
// (avahi ignores loopback), IPv4 only, without wide-area lookups. The bus
// listens on a socket in a temporary folder, so neither the daemons nor the
// clients of the test ever meet the host's bus or daemon; ending the
// namespace's first process ends them all.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace AvahiTest {

/** A child process with its standard output on a pipe. */
class Child
{
public:
	Child () = default;
	Child (const Child&) = delete;
	Child& operator= (const Child&) = delete;
	~Child () { stop (); }

	/** Starts argv with the given bus address; false when it cannot be started. */
	bool start (const std::vector<std::string>& argv, const std::string& busAddress)
	{
		int fds[2];
		int inputs[2];
		if (pipe (fds) != 0)
			return false;
		if (pipe (inputs) != 0)
		{
			close (fds[0]);
			close (fds[1]);
			return false;
		}
		pid = fork ();
		if (pid == 0)
		{
			dup2 (fds[1], 1);
			dup2 (inputs[0], 0);
			close (fds[0]);
			close (fds[1]);
			close (inputs[0]);
			close (inputs[1]);
			setenv ("DBUS_SYSTEM_BUS_ADDRESS", busAddress.c_str (), 1);
			std::vector<char*> args;
			for (const std::string& arg : argv)
				args.push_back (const_cast<char*> (arg.c_str ()));
			args.push_back (nullptr);
			execvp (args[0], args.data ());
			_exit (127);
		}
		close (fds[1]);
		close (inputs[0]);
		// The child's input stays open while this process lives: its end tells the child.
		input = inputs[1];
		fcntl (input, F_SETFD, FD_CLOEXEC);
		if (pid < 0)
		{
			close (fds[0]);
			close (input);
			input = -1;
			return false;
		}
		output = fds[0];
		fcntl (output, F_SETFL, O_NONBLOCK);
		return true;
	}

	/** Reads what the child wrote; false at its end. */
	bool readAvailable ()
	{
		char buffer[4096];
		for (;;)
		{
			ssize_t n = read (output, buffer, sizeof (buffer));
			if (n > 0)
				text.append (buffer, size_t (n));
			else
				return n < 0;
		}
	}

	/** Complete lines that begin with prefix. */
	std::vector<std::string> lines (const std::string& prefix) const
	{
		std::vector<std::string> found;
		size_t start = 0;
		for (size_t end; (end = text.find ('\n', start)) != std::string::npos; start = end + 1)
			if (text.compare (start, prefix.size (), prefix) == 0)
				found.push_back (text.substr (start, end - start));
		return found;
	}

	/** Ends the child with the signal and waits for it. */
	void stop (int signal = SIGTERM)
	{
		if (pid > 0)
		{
			kill (pid, signal);
			waitpid (pid, nullptr, 0);
			pid = -1;
		}
		if (output >= 0)
			close (output);
		output = -1;
		if (input >= 0)
			close (input);
		input = -1;
	}

	int descriptor () const { return output; }

	std::string text;

private:
	pid_t pid = -1;
	int output = -1;
	int input = -1;
};

/** The bus and the daemon; ready () once the daemon answers on the bus. */
class PrivateAvahi
{
public:
	PrivateAvahi ()
	{
		char pattern[] = "/tmp/zq-avahi-XXXXXX";
		if (mkdtemp (pattern) == nullptr)
			return;
		folder = pattern;
		busAddress = "unix:path=" + folder + "/bus";
		std::ofstream (folder + "/bus.conf")
			<< "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
			   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
			   "<busconfig><type>system</type><listen>"
			<< busAddress
			<< "</listen><auth>EXTERNAL</auth>\n"
			   "<policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/>"
			   "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/></policy></busconfig>\n";
		std::ofstream (folder + "/avahi.conf") << "[server]\nhost-name=zqtest\nuse-ipv4=yes\nuse-ipv6=no\n"
												  "allow-interfaces=zqa0\nenable-dbus=yes\n"
												  "ratelimit-burst=1000\n[wide-area]\nenable-wide-area=no\n"
												  "[publish]\npublish-hinfo=no\npublish-workstation=no\n"
												  "publish-aaaa-on-ipv4=no\n";
		// Runs as the first process of its namespaces until its input ends,
		// when this process stops it or dies; its end ends the daemons.
		std::ofstream (folder + "/run.sh")
			<< "set -e\n"
			   "ip link set lo up\n"
			   "ip link add zqa0 type veth peer name zqa1\n"
			   "ip addr add 10.251.0.1/24 dev zqa0\n"
			   "ip link set zqa0 up\n"
			   "ip link set zqa1 up\n"
			   "mount -t tmpfs tmpfs /run\n"
			   "mkdir -p /run/avahi-daemon /run/dbus\n"
			   "dbus-daemon --nofork --nopidfile --config-file=\"$1/bus.conf\" 2>/dev/null &\n"
			   "for i in $(seq 500); do [ -S \"$1/bus\" ] && break; sleep 0.01; done\n"
			   "avahi-daemon -f \"$1/avahi.conf\" --no-drop-root --no-chroot --no-rlimits --no-proc-title 2>/dev/null "
			   "&\n"
			   "for i in $(seq 500); do\n"
			   "  dbus-send --system --print-reply --dest=org.freedesktop.Avahi / "
			   "org.freedesktop.Avahi.Server.GetState 2>/dev/null | grep -q 'int32 2' && { echo ready; break; }\n"
			   "  sleep 0.01\n"
			   "done\n"
			   "read -r line || true\n";
		daemons.start ({"unshare", "--net", "--mount", "--pid", "--fork", "--propagation", "private", "--kill-child",
		                "--", "bash", folder + "/run.sh", folder},
		               busAddress);
		setenv ("DBUS_SYSTEM_BUS_ADDRESS", busAddress.c_str (), 1);
		ok = waitFor (daemons, "ready", 10000);
	}

	~PrivateAvahi ()
	{
		unsetenv ("DBUS_SYSTEM_BUS_ADDRESS");
		// unshare ignores SIGTERM while it waits; its end kills its child, the
		// first process of the namespaces, and with it every process there.
		daemons.stop (SIGKILL);
		if (!folder.empty ())
			std::system (("rm -rf '" + folder + "'").c_str ());
	}

	bool ready () const { return ok; }
	const std::string& getBusAddress () const { return busAddress; }

	/** Waits on the child's output until a line starts with prefix. */
	static bool waitFor (Child& child, const std::string& prefix, int milliseconds)
	{
		for (int waited = 0; waited < milliseconds; waited += 50)
		{
			if (!child.lines (prefix).empty ())
				return true;
			pollfd entry {child.descriptor (), POLLIN, 0};
			if (poll (&entry, 1, 50) > 0 && !child.readAvailable () && child.lines (prefix).empty ())
				return false;
		}
		return !child.lines (prefix).empty ();
	}

private:
	std::string folder;
	std::string busAddress;
	Child daemons;
	bool ok = false;
};

} // namespace AvahiTest
