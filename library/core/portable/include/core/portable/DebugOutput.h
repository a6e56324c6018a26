#pragma once
// Debug output of the class library: formatted messages, warnings, failed
// assertions and heap checks, handed to the platform's debug print.
//
// Every formatted text is cut to kMaxLength characters.

#include <cstdarg>
#include <cstdint>

class String;

class DebugOutput
{
public:
	/** Longest formatted text: a 4096-byte buffer with a size limit of 4095. */
	static constexpr int kMaxLength = 4094;

	/** Formats like printf and prints the text. */
	static void print (const char* format, ...) __attribute__ ((format (printf, 1, 2)));
	/** Prints the text and a line end. */
	static void printLine (const char* text);
	/** Prints the text (UTF-8) and a line end. Defined with the object model:
	    only the program carries it. */
	static void printLine (const String& text);
	/** Prints "### Warning: " with the formatted text, then reports the text
	    without its trailing line ends as a warning. */
	static void warning (const char* format, ...) __attribute__ ((format (printf, 1, 2)));
	/** Prints the failed expression with its place, then breaks (which on
	    this platform only prints the message and goes on). */
	static void assertFailed (const char* expression, const char* file, int line);
	/** True when the process allocator finds its heap sound; otherwise breaks
	    with "Heap check failed!" and answers false. */
	static bool checkHeap ();
	/** Prints the message and goes on. */
	static void breakPoint (const char* message);
	/** Reports a warning; the platform shows nothing beyond what was printed. */
	static void reportWarning (const char* text);
	/** Seconds of the monotonic clock, for time stamps. */
	static double getProfileTime ();

	/** Formats into buffer (kMaxLength + 2 bytes), cutting the text. */
	static void format (char* buffer, const char* format, va_list arguments);

	/** Where a deliverable sends its debug output instead of the platform's
	    print: printing, the debugger break and warning reports. */
	struct Route
	{
		void (*print) (const char* text);
		void (*breakPoint) ();
		void (*reportWarning) (const char* text);
	};
	/** Installs a route (null: the platform's print again); the route must
	    live until it is replaced. */
	static void setRoute (const Route* route);

	// Indentation shared by nested scopes, for single-threaded tracing.
	static constexpr int kMaxIndent = 255;
	/** Appends n spaces, each only while the indent is shorter than 255. */
	static void indent (int n);
	/** Cuts the indent by n; n of 0 or less, or above the length, changes nothing. */
	static void unindent (int n);
	/** The indent: a run of spaces. */
	static const char* getIndent ();

	/** Writes a short tag of letters for a value into buffer (at least 17
	    bytes): "A" + value mod 25, odd positions in lower case, the value
	    shifted right by 4 bits each step; a value of 0 or less as "%x" of
	    its low 32 bits. */
	static void makeLetterTag (char* buffer, int64_t value);
};

/** Indents while it lives. */
class IndentScope
{
public:
	explicit IndentScope (int n = 2)
	: count (n)
	{
		DebugOutput::indent (n);
	}
	~IndentScope () { DebugOutput::unindent (count); }
	IndentScope (const IndentScope&) = delete;
	IndentScope& operator= (const IndentScope&) = delete;

private:
	int count;
};

/** Prints "Begin name" when made and "End   name" when gone, indenting what
    comes between by 2. The name is not copied. */
class ScopeTrace
{
public:
	explicit ScopeTrace (const char* name);
	~ScopeTrace ();
	ScopeTrace (const ScopeTrace&) = delete;
	ScopeTrace& operator= (const ScopeTrace&) = delete;

private:
	const char* name;
};
