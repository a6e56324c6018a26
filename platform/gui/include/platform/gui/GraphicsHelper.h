#pragma once
// The graphics helper of the GUI layer: colours to text and back.
//
// A colour is 32 bits holding the bytes red, green, blue and alpha in memory
// order. Its text is "#RRGGBBAA" with format flag 1 (kWithAlpha) and "#RRGGBB"
// without it, in capital hexadecimal digits. Reading takes exactly "#RRGGBB"
// (alpha FF) or "#RRGGBBAA", digits in either letter case, and nothing else:
// no spaces, no other lengths.

#include <cstdint>
#include <string>

struct IGraphicsHelper
{
	enum FormatFlags : int32_t
	{
		kWithAlpha = 1
	};

	/** Writes the colour's text with its terminating zero into the buffer;
	    false (buffer untouched) when it does not fit or there is none. */
	virtual bool colorToString (uint32_t colour, char* buffer, int32_t size, int32_t flags) = 0;
	/** True, and the colour set, when the zero-terminated text is a colour;
	    the colour is kept otherwise. */
	virtual bool colorFromString (uint32_t& colour, const char* text) = 0;

	// For tests -------------------------------------------------------------
	/** The text the last colorFromString received. */
	virtual const std::string& getLastScannedText () const = 0;
	virtual int32_t countCalls () const = 0;
	virtual void reset () = 0;

protected:
	~IGraphicsHelper () = default;
};

/** The one graphics helper of the process; never null, never released. */
IGraphicsHelper* GetGraphicsHelper ();

namespace ColorBytes {

/** The colour of the four bytes in memory order. */
uint32_t make (uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
/** The four bytes of the colour: red, green, blue, alpha. */
void split (uint32_t colour, uint8_t bytes[4]);

} // namespace ColorBytes
