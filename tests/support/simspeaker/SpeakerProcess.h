/*
 * Forks and executes a program with its standard input and output on pipes, so that a test can
 * talk to it line by line. command() writes through send() and gathers the reply through
 * readLine(), which keeps in buffered whatever arrived beyond the line it returns. Replies are
 * matched to commands by order alone, so an answer left unread would be taken for the next
 * command's. The destructor asks the child to end before it uses force.
 */
#pragma once
// The simspeaker program as a child of the test: started with its
// arguments, driven by control lines on its standard input, answering on its
// standard output. Killed with the object.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace SimSpeaker {

class SpeakerProcess
{
public:
	SpeakerProcess (const std::string& program, const std::vector<std::string>& arguments)
	{
		int toChild[2];
		int fromChild[2];
		if (pipe (toChild) != 0 || pipe (fromChild) != 0)
			return;
		child = fork ();
		if (child == 0)
		{
			dup2 (toChild[0], STDIN_FILENO);
			dup2 (fromChild[1], STDOUT_FILENO);
			close (toChild[1]);
			close (fromChild[0]);
			std::vector<char*> argv;
			argv.push_back (const_cast<char*> (program.c_str ()));
			for (const std::string& argument : arguments)
				argv.push_back (const_cast<char*> (argument.c_str ()));
			argv.push_back (nullptr);
			execv (program.c_str (), argv.data ());
			// Reached only when execv fails; _exit skips the exit handlers and stdio buffers
			// copied from the parent.
			_exit (127);
		}
		close (toChild[0]);
		close (fromChild[1]);
		input = toChild[1];
		output = fromChild[0];
	}
	~SpeakerProcess ()
	{
		if (input >= 0)
		{
			send ("quit");
			close (input);
		}
		if (child > 0)
		{
			int status = 0;
			// 200 polls of 10 ms give the child about two seconds to end. Once the loop has reaped
			// it, the next waitpid returns -1 and not 0, so the kill is skipped.
			for (int i = 0; i < 200 && waitpid (child, &status, WNOHANG) == 0; i++)
				poll (nullptr, 0, 10);
			if (waitpid (child, &status, WNOHANG) == 0)
			{
				kill (child, SIGKILL);
				waitpid (child, &status, 0);
			}
		}
		if (output >= 0)
			close (output);
	}

	pid_t getPid () const { return child; }

	void send (const std::string& line)
	{
		std::string text = line + "\n";
		ssize_t written = write (input, text.data (), text.size ());
		(void)written;
	}
	/** One line, or "" when none comes within the time. */
	std::string readLine (int milliseconds = 10000)
	{
		// Fixed once, so output that trickles in without a newline cannot extend the wait.
		auto deadline = std::chrono::steady_clock::now () + std::chrono::milliseconds (milliseconds);
		for (;;)
		{
			size_t end = buffered.find ('\n');
			if (end != std::string::npos)
			{
				std::string line = buffered.substr (0, end);
				buffered.erase (0, end + 1);
				return line;
			}
			auto left =
				std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now ());
			pollfd entry {output, POLLIN, 0};
			if (left.count () <= 0 || poll (&entry, 1, int (left.count ())) <= 0)
				return "";
			char chunk[4096];
			ssize_t got = read (output, chunk, sizeof (chunk));
			if (got <= 0)
				return "";
			buffered.append (chunk, size_t (got));
		}
	}
	/** Sends a command; its answer: "ok", "error ..." or the lines before ".". */
	std::vector<std::string> command (const std::string& line)
	{
		send (line);
		std::vector<std::string> lines;
		for (std::string answer = readLine (); !answer.empty () || !lines.empty (); answer = readLine ())
		{
			if (answer == ".")
				return lines;
			// These count as a whole answer only in first place; later they are ordinary lines of
			// a list that runs up to ".".
			if (lines.empty () && (answer == "ok" || answer.rfind ("error", 0) == 0))
				return {answer};
			if (answer.empty ())
				break;
			lines.push_back (answer);
		}
		return lines;
	}

private:
	pid_t child = -1;
	int input = -1;
	int output = -1;
	std::string buffered;
};

} // namespace SimSpeaker
