#pragma once
// Export of the text streamer.

#include "text/VyrExport.h"
#include "text/streams/IStream.h"
#include "text/textstreams/ITextStreamer.h"

/** A new streamer (count 1) over stream, which it retains: encoding a text
    encoding code (0: detect from the byte-order mark when reading, else
    'Lat1'), lineFormat TextLineFormat, options TextStreamerOptions. Nothing
    is read or written yet. Null when memory is short. */
VYR_EXPORT ITextStreamer* CreateTextStreamer (IStream* stream, uint32_t encoding, int32_t lineFormat, int32_t options);
