#pragma once
// Exports of the data transformers, the transform streams and CRC-32.

#include "text/VyrExport.h"
#include "text/streams/IDataTransformer.h"
#include "text/streams/IStream.h"

/** A new transformer of the class (DataTransformerClass), mode 1 encoding or
    compressing, 0 decoding or expanding; null for another class or mode. */
VYR_EXPORT IDataTransformer* CreateDataTransformer (UIDRef classId, int32_t mode);

/** With write set, a stream that transforms what is written to it into
    stream (its IFlushableStream); else one that reads from stream and
    delivers the transformed data. Null without a transformer or when it
    does not begin. */
VYR_EXPORT IStream* CreateTransformStream (IStream* stream, IDataTransformer* transformer, bool write);

/** CRC-32 (ISO 3309, as zlib computes it) of length bytes, continuing from
    crc; 0 starts a new sum. */
VYR_EXPORT uint32_t Crc32 (const void* data, uint32_t length, uint32_t crc);
