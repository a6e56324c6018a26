#include "core/portable/DebugOutput.h"
#include "core/portable/DebugPrint.h"
#include "core/portable/SystemClock.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

// The heap check belongs to vyrtext's allocator. A deliverable that does not
// carry it (zqnet keeps its own heap) takes it from a loaded vyrtext, or
// without one sees a null address here and counts the heap as sound.
extern "C" int32_t core_check_heap () __attribute__ ((weak));

namespace {

constexpr int kBufferSize = DebugOutput::kMaxLength + 2; // 4096

const DebugOutput::Route* route = nullptr;

const DebugOutput::Route* currentRoute ()
{
	return __atomic_load_n (&route, __ATOMIC_ACQUIRE);
}

void printText (const char* text)
{
	if (const DebugOutput::Route* r = currentRoute ())
		r->print (text);
	else
		Core::Platform::debugPrint (text);
}

} // namespace

void DebugOutput::setRoute (const Route* newRoute)
{
	__atomic_store_n (&route, newRoute, __ATOMIC_RELEASE);
}

void DebugOutput::format (char* buffer, const char* pattern, va_list arguments)
{
	buffer[0] = 0;
	if (pattern)
		std::vsnprintf (buffer, kBufferSize - 1, pattern, arguments);
}

void DebugOutput::print (const char* pattern, ...)
{
	char text[kBufferSize];
	va_list arguments;
	va_start (arguments, pattern);
	format (text, pattern, arguments);
	va_end (arguments);
	printText (text);
}

void DebugOutput::printLine (const char* text)
{
	printText (text ? text : "");
	printText ("\n");
}

void DebugOutput::warning (const char* pattern, ...)
{
	char text[kBufferSize];
	va_list arguments;
	va_start (arguments, pattern);
	format (text, pattern, arguments);
	va_end (arguments);

	// "### Warning: %s", cut like every formatted text.
	static const char kPrefix[] = "### Warning: ";
	char line[kBufferSize];
	size_t prefixLength = sizeof (kPrefix) - 1;
	size_t textLength = std::strlen (text);
	if (textLength > size_t (kMaxLength) - prefixLength)
		textLength = size_t (kMaxLength) - prefixLength;
	std::memcpy (line, kPrefix, prefixLength);
	std::memcpy (line + prefixLength, text, textLength);
	line[prefixLength + textLength] = 0;
	printText (line);

	size_t length = std::strlen (text);
	while (length > 0 && text[length - 1] == '\n')
		text[--length] = 0;
	reportWarning (text);
}

void DebugOutput::assertFailed (const char* expression, const char* file, int line)
{
	print ("\n ### ASSERT FAILED: %s\n%s(%d)\n", expression ? expression : "", file ? file : "", line);
	breakPoint ("");
}

bool DebugOutput::checkHeap ()
{
	if (core_check_heap == nullptr || core_check_heap () != 0)
		return true;
	breakPoint ("Heap check failed!");
	return false;
}

void DebugOutput::breakPoint (const char* message)
{
	if (message && *message)
		printText (message);
	// Without a route there is no debugger to stop in: the program goes on.
	if (const Route* r = currentRoute ())
		r->breakPoint ();
}

void DebugOutput::reportWarning (const char* text)
{
	// Without a route the warning was printed by the caller already and
	// nothing more shows.
	if (const Route* r = currentRoute ())
		r->reportWarning (text ? text : "");
}

double DebugOutput::getProfileTime ()
{
	return Core::Platform::getSystemSeconds ();
}

//------------------------------------------------------------------------------------------------

namespace {

// One process-wide run of spaces; nested scopes share it.
char indentText[DebugOutput::kMaxIndent + 1] = {};
int indentLength = 0;

} // namespace

void DebugOutput::indent (int n)
{
	for (int i = 0; i < n && indentLength < kMaxIndent; i++)
		indentText[indentLength++] = ' ';
	indentText[indentLength] = 0;
}

void DebugOutput::unindent (int n)
{
	if (n <= 0 || n > indentLength)
		return;
	indentLength -= n;
	indentText[indentLength] = 0;
}

const char* DebugOutput::getIndent ()
{
	return indentText;
}

void DebugOutput::makeLetterTag (char* buffer, int64_t value)
{
	if (buffer == nullptr)
		return;
	if (value <= 0)
	{
		std::snprintf (buffer, 17, "%x", static_cast<unsigned> (static_cast<uint64_t> (value) & 0xFFFFFFFFu));
		return;
	}
	uint64_t rest = static_cast<uint64_t> (value);
	int position = 0;
	do
	{
		char letter = static_cast<char> ('A' + rest % 25);
		if (position % 2 == 1)
			letter = static_cast<char> (letter - 'A' + 'a');
		buffer[position++] = letter;
		rest >>= 4;
	} while (rest != 0);
	buffer[position] = 0;
}

ScopeTrace::ScopeTrace (const char* name)
: name (name ? name : "")
{
	DebugOutput::print ("%sBegin %s\n", DebugOutput::getIndent (), this->name);
	DebugOutput::indent (2);
}

ScopeTrace::~ScopeTrace ()
{
	if (std::strlen (DebugOutput::getIndent ()) >= 2)
		DebugOutput::unindent (2);
	DebugOutput::print ("%sEnd   %s\n", DebugOutput::getIndent (), name);
}
