/*
 * Makes a TextStreamer without throwing, so a failed allocation comes back as a null pointer.
 */
#include "text/textstreams/TextStreamerExports.h"
#include "textstreams/TextStreamer.h"

#include <new>

ITextStreamer* CreateTextStreamer (IStream* stream, uint32_t encoding, int32_t lineFormat, int32_t options)
{
	return new (std::nothrow) Core::Text::TextStreamer (stream, encoding, lineFormat, options);
}
