#pragma once
// The exported functions of the device network framework.

#include "devicenet/ZQExport.h"

#include <cstdint>

class IFileTransferManager;
class IMIDINetworkManager;
class INetworkActivityManager;
class INetworkManager;

/** Receives one line of text that the framework reports; level is passed
    through as the reporter gave it. Called on the reporting thread. */
typedef void (*ZQReportFunction) (uint32_t level, const char* text);

/** Installs the report function; null switches reporting off. */
ZQ_EXPORT void ZQSetReportFunction (ZQReportFunction function);

/** Formats like printf (at most 4094 characters, longer text is cut) and
    hands the text to the report function; does nothing without one. */
ZQ_EXPORT void ZQReportMessage (uint32_t level, const char* format, ...) __attribute__ ((format (printf, 2, 3)));

/** The traffic counters of the framework's transports. */
ZQ_EXPORT INetworkActivityManager* ZQGetNetworkActivityManager ();

/** The network manager of the process, made on the first call. */
ZQ_EXPORT INetworkManager* ZQGetNetworkManager ();

/** The file transfer manager of the process, made on the first call. */
ZQ_EXPORT IFileTransferManager* ZQGetFileTransferManager ();

/** The MIDI network manager of the process (that of the process's network manager). */
ZQ_EXPORT IMIDINetworkManager* ZQGetMIDINetworkManager ();
