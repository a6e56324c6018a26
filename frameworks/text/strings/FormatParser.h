#pragma once
// Reads a format with numbered placeholders: "%%" is one "%"; a placeholder
// is "%", an optional type word, "(", the argument number counted from 1, an
// optional ":" and a second number, and ")".

#include "text/strings/IString.h"

namespace Core {
namespace Text {

/** One placeholder. */
struct FormatSpec
{
	enum Type : int32_t
	{
		kDefault = -1, ///< by the argument's type
		kInt = 0,
		kHex = 1,
		kFloat = 2,
		kString = 3
	};

	int32_t type = kDefault;
	int32_t index = 0;   ///< argument, counted from 0
	int32_t digits = -1; ///< the number after ":", -1 when absent
};

/** Receives the parts of a format; false stops the parse. */
class FormatHandler
{
public:
	virtual ~FormatHandler () = default;
	virtual bool literal (uchar unit) = 0;
	virtual bool placeholder (const FormatSpec& spec) = 0;
};

namespace FormatParser {

/** Runs handler over count units of a zero-terminated format. False when the
    format is malformed (a "%" or "(" without its closing part) or the
    handler stopped; true after the last unit. */
bool parse (const uchar* format, int32_t count, FormatHandler& handler);

} // namespace FormatParser

} // namespace Text
} // namespace Core
