/*
 * Turns the text of a scenario into a list of steps. Each line is split into words, the first word
 * picks the kind of step, and the rest are checked and copied into the step's fields. The first
 * bad line ends the parse: the caller then gets an error with the line number and no steps, so a
 * script is taken whole or not at all. Blank lines and lines starting with # give no step but
 * still count towards the line numbers.
 */
#include "speaker/app/ScenarioScript.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <type_traits>

namespace Scenario {

namespace {

// Ten minutes, the upper limit for the time in wait, find, idle and select steps.
constexpr int64_t kMaxMilliseconds = 600000;
constexpr int32_t kMaxViewSize = 4096;

/** The line's words; false for a quote that is not closed. */
bool splitWords (const std::string& line, std::vector<std::string>& words)
{
	size_t i = 0;
	while (i < line.size ())
	{
		// A carriage return counts as a blank, so text with CRLF line ends leaves no stray
		// character on the last word.
		while (i < line.size () && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
			i++;
		if (i >= line.size ())
			break;
		std::string word;
		if (line[i] == '"')
		{
			// Inside quotes there is no escape character, and "" gives an empty word. A quote
			// opens a quoted word only at the word's start: a"b stays one word with the quote in
			// it, while "a b"c gives the two words a b and c.
			size_t close = line.find ('"', i + 1);
			if (close == std::string::npos)
				return false;
			word = line.substr (i + 1, close - i - 1);
			i = close + 1;
		}
		else
			while (i < line.size () && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
				word += line[i++];
		words.push_back (word);
	}
	return true;
}

bool wholeNumber (const std::string& word, int64_t min, int64_t max, int64_t& value)
{
	// strtoll reads an empty text as 0 and stops at its end, so without this test "" would pass as
	// a valid 0.
	if (word.empty ())
		return false;
	// strtoll sets errno on overflow but does not clear it on success, so an older error would
	// make a good number fail.
	errno = 0;
	char* end = nullptr;
	long long number = std::strtoll (word.c_str (), &end, 10);
	// The end pointer must have reached the end of the word: 12ms stops at the m and is refused.
	// The value is left untouched on failure.
	if (errno != 0 || *end != 0 || number < min || number > max)
		return false;
	value = number;
	return true;
}

bool isObjectUrl (const std::string& word)
{
	static const std::string kPrefix = "object://";
	// Longer, not equal: the bare prefix names no object and is refused.
	return word.size () > kPrefix.size () && word.compare (0, kPrefix.size (), kPrefix) == 0;
}

/** One line into the step, or the reason it is wrong. */
std::string parseLine (const std::vector<std::string>& words, Step& step)
{
	const std::string& verb = words[0];
	auto count = [&words] (size_t wanted) { return words.size () == wanted; };
	// The index is not checked here. Callers test the word count first in the same condition, and
	// the short circuit keeps a short line from reading past the words.
	auto number = [&words] (size_t index, int64_t min, int64_t max, auto& out) {
		int64_t value = 0;
		if (!wholeNumber (words[index], min, max, value))
			return false;
		out = static_cast<std::remove_reference_t<decltype (out)>> (value);
		return true;
	};
	if (verb == "command")
	{
		if (!count (4) || !isObjectUrl (words[3]))
			return "command CATEGORY NAME OBJECT";
		step.kind = Step::kCommand;
		step.category = words[1];
		step.name = words[2];
		step.target = words[3];
	}
	else if (verb == "set")
	{
		if (!count (3) || !isObjectUrl (words[1]))
			return "set PARAMETER VALUE";
		step.kind = Step::kSet;
		step.target = words[1];
		step.name = words[2];
	}
	else if (verb == "wait")
	{
		if (!count (4) || !isObjectUrl (words[1]) || !number (3, 0, kMaxMilliseconds, step.milliseconds))
			return "wait PARAMETER VALUE MS";
		step.kind = Step::kWait;
		step.target = words[1];
		step.name = words[2];
	}
	else if (verb == "find")
	{
		if (!count (3) || !isObjectUrl (words[1]) || !number (2, 0, kMaxMilliseconds, step.milliseconds))
			return "find OBJECT MS";
		step.kind = Step::kFind;
		step.target = words[1];
	}
	else if (verb == "idle")
	{
		if (!count (2) || !number (1, 0, kMaxMilliseconds, step.milliseconds))
			return "idle MS";
		step.kind = Step::kIdle;
	}
	else if (verb == "drop")
	{
		if (!count (8) || !isObjectUrl (words[1]) || !isObjectUrl (words[2]) ||
		    !number (4, 1, kMaxViewSize, step.width) || !number (5, 1, kMaxViewSize, step.height) ||
		    !number (6, 0, kMaxViewSize, step.x) || !number (7, 0, kMaxViewSize, step.y))
			return "drop ITEM OBJECT VIEW W H X Y";
		step.kind = Step::kDrop;
		step.item = words[1];
		step.target = words[2];
		step.name = words[3];
	}
	else if (verb == "render")
	{
		if (!count (6) || !isObjectUrl (words[1]) || !number (3, 1, kMaxViewSize, step.width) ||
		    !number (4, 1, kMaxViewSize, step.height))
			return "render OBJECT VIEW W H FILE";
		if (!isSafeFileName (words[5]))
			return "the file name must stay inside the output folder: " + words[5];
		step.kind = Step::kRender;
		step.target = words[1];
		step.name = words[2];
		step.file = words[5];
	}
	else if (verb == "select")
	{
		// The time is optional: with four words step.milliseconds keeps the value a new Step has.
		// The list name must not be empty, but the title may be.
		if ((!count (4) && !count (5)) || !isObjectUrl (words[1]) || words[2].empty () ||
		    (count (5) && !number (4, 0, kMaxMilliseconds, step.milliseconds)))
			return "select OBJECT LIST TITLE [MS]";
		step.kind = Step::kSelect;
		step.target = words[1];
		step.list = words[2];
		step.name = words[3];
	}
	else if (verb == "quit")
	{
		if (!count (2) || !number (1, 0, 255, step.exitCode))
			return "quit CODE (0 to 255)";
		step.kind = Step::kQuit;
	}
	else
		return "unknown step " + verb;
	return "";
}

} // namespace

bool isSafeFileName (const std::string& name)
{
	// Two dots are refused anywhere, so a..b.png fails although it names no parent folder.
	return !name.empty () && name.find ('/') == std::string::npos && name.find ('\\') == std::string::npos &&
	       name.find ("..") == std::string::npos;
}

Script parse (const std::string& text)
{
	Script script;
	std::istringstream lines (text);
	std::string line;
	int32_t number = 0;
	while (std::getline (lines, line))
	{
		number++;
		std::vector<std::string> words;
		std::string problem;
		// Checked before the words are read, because strtoll stops at a zero byte and would take a
		// 5 followed by one and more text as a plain 5.
		if (line.find ('\0') != std::string::npos)
			problem = "a zero byte";
		else if (!splitWords (line, words))
			problem = "a quote is not closed";
		// Splitting comes before the test for #, so a comment line with an open quote is still an
		// error. A first word of "" is empty; its [0] is the terminating zero, so the line goes on
		// to parseLine and ends as an unknown step.
		if (problem.empty () && (words.empty () || words[0][0] == '#'))
			continue;
		Step step;
		step.line = number;
		if (problem.empty ())
			problem = parseLine (words, step);
		if (!problem.empty ())
		{
			script.steps.clear ();
			script.error = "line " + std::to_string (number) + ": " + problem;
			return script;
		}
		script.steps.push_back (step);
	}
	return script;
}

} // namespace Scenario
