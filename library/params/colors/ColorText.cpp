#include "params/Color.h"

#include "core/values/String.h"
#include "platform/gui/GraphicsHelper.h"

namespace {

// The size of the text buffers, the terminating zero included.
constexpr int32_t kBufferSize = 255;

} // namespace

namespace Color {

void toString (uint32_t colour, String& text, int32_t flags)
{
	char buffer[kBufferSize] = {};
	GetGraphicsHelper ()->colorToString (colour, buffer, kBufferSize, flags);
	buffer[kBufferSize - 1] = 0;
	text = String (buffer);
}

bool fromString (uint32_t& colour, const String& text)
{
	char buffer[kBufferSize] = {};
	text.toASCII (buffer, kBufferSize);
	buffer[kBufferSize - 1] = 0;
	return GetGraphicsHelper ()->colorFromString (colour, buffer);
}

} // namespace Color
