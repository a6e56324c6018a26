#pragma once
// Exports of the JSON and UBJSON readers and writers.

#include "text/VyrExport.h"
#include "text/json/IAttributeHandler.h"
#include "text/streams/IStream.h"

/** Reads one JSON document from the stream into the handler: 0 when it was
    read, 0x80004005 otherwise. Events already delivered stay delivered. */
VYR_EXPORT tresult JsonParse (IStream* stream, IAttributeHandler* handler);

/** A new handler (count 1) that writes the events it gets as JSON text to
    the stream; flags bit 0 selects compact output. The last release writes
    what is still buffered. Null without a stream. */
VYR_EXPORT IAttributeHandler* JsonStringify (IStream* stream, int32_t flags);

/** Reads one UBJSON document, as JsonParse. */
VYR_EXPORT tresult UBJsonParse (IStream* stream, IAttributeHandler* handler);

/** A new handler (count 1) that writes UBJSON straight to the stream; flags
    bit 1 writes reals with double precision. Null without a stream. */
VYR_EXPORT IAttributeHandler* UBJsonWrite (IStream* stream, int32_t flags);
