#pragma once
// The script of the headless user: one step a line, words separated by
// blanks, a word with blanks in double quotes; empty lines and lines that
// begin with "#" are skipped. Objects are named by object URL
// ("object://hostapp/VenueManager/activeVenue"); a segment "[path=text]"
// picks the first child whose parameter at that path (relative to the
// child) shows the text, so list items named by generated ids are found by
// what they show. A parameter is its component's URL followed by "/" and the
// parameter's name.
//
//     command CATEGORY NAME OBJECT      run a command on the object
//     set PARAMETER VALUE               set a value (a number or a text)
//     wait PARAMETER VALUE MS           until the parameter shows the value
//     find OBJECT MS                    until the object exists
//     idle MS                           let the program run for a while
//     drop ITEM OBJECT VIEW W H X Y     drag the item onto the object's named
//                                       view (made at W x H on first use),
//                                       dropped at (X, Y)
//     render OBJECT VIEW W H FILE       the object's named view as FILE in
//                                       the output folder; VIEW "rows:P,Q"
//                                       draws one text row per child with
//                                       the children's parameters P and Q
//     select OBJECT LIST TITLE [MS]     choose the row titled TITLE of the
//                                       object's list named LIST ("wifiList",
//                                       "dfuList"), as a click on it does;
//                                       with MS, wait that long for the row
//     quit CODE                         end the program with the exit code
//
// Parsing checks every line before the first step runs: an unknown verb, a
// wrong number of words, a bad number, a URL that is no "object://" URL, a
// file name with "/" or "..", or an unterminated quote is an error naming
// the line.

#include <cstdint>
#include <string>
#include <vector>

namespace Scenario {

struct Step
{
	enum Kind
	{
		kCommand,
		kSet,
		kWait,
		kFind,
		kIdle,
		kDrop,
		kRender,
		kSelect,
		kQuit
	};

	Kind kind = kQuit;
	int32_t line = 0;         ///< 1-based line of the script
	std::string target;       ///< object or parameter URL
	std::string category;     ///< command category
	std::string name;         ///< command name, view name, value or file name
	std::string item;         ///< the dragged object's URL
	int64_t milliseconds = 0; ///< time-out of wait and find, length of idle
	int32_t width = 0, height = 0;
	int32_t x = 0, y = 0;
	int32_t exitCode = 0;
	std::string file; ///< render: the file name inside the output folder
	std::string list; ///< select: the name of the object's list
};

struct Script
{
	std::vector<Step> steps;
	std::string error; ///< empty when the whole text parsed
};

/** Every line of the text, or the first error ("line N: ..."). */
Script parse (const std::string& text);

/** Whether a file name stays inside the output folder: not empty, no "/",
    no "\\" and no "..". */
bool isSafeFileName (const std::string& name);

} // namespace Scenario
