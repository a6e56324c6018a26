#pragma once
// Hands out the tokens of a string split at delimiter characters, in order.

#include "text/strings/IString.h"

class String;

struct IStringTokenizer: IUnknown
{
	/** True when no token is left. */
	virtual bool done () = 0;
	/** The next token and the delimiter that ended it (0 for the last); after
	    the last token the empty string and 0. The reference stays valid until
	    the next call or the tokenizer's release. */
	virtual const String& nextToken (uchar& delimiter) = 0;

	static constexpr UID kIID {0xEBACB468, 0xB4C9, 0x4D98, 0x84, 0x14, 0x23, 0xF1, 0xF6, 0x1F, 0xC2, 0xC4};

protected:
	~IStringTokenizer () = default;
};
