#pragma once
// The records of the 36 event types of the ZQ device protocol.
//
// Each record begins with the header of ZqEventRecord; the body follows with
// natural alignment, so `size` holds sizeof the record. Texts end with a zero
// inside their fields and counts never exceed the arrays they count. The blob
// types hold a pointer to their bytes and a length instead of the bytes.

#include "devicenet/ZqEventRecord.h"
#include "core/portable/UID.h"

#include <cstdint>

// --- Discovery and transport --------------------------------------------------

struct NoOperationEvent: ZqEventRecord
{
	static constexpr uint32_t kType = zqTypeCode ('N', 'O');
};

struct UdpMappingEvent: ZqEventRecord
{
	static constexpr uint32_t kType = zqTypeCode ('U', 'M');
	uint16_t udpPort; ///< the sender's own UDP port
};

struct DiscoveryAliveEvent: ZqEventRecord
{
	static constexpr uint32_t kType = zqTypeCode ('D', 'A');
	static constexpr uint32_t kHasUid = 0x80000000u; ///< flags bit: the uid travels

	int32_t flags; ///< bits 0-15 option flags, 16-23 change counter, 31 kHasUid
	UID uid;
	char name[64];
	char cat[64];
	char pid[64];
	char hostName[64];
};

struct DiscoveryLeaveEvent: ZqEventRecord
{
	static constexpr uint32_t kType = zqTypeCode ('D', 'L');
};

struct DiscoveryQueryEvent: ZqEventRecord
{
	static constexpr uint32_t kType = zqTypeCode ('D', 'Q');
};

struct ObjectQueryEvent: ZqEventRecord
{
	static constexpr uint32_t kType = zqTypeCode ('E', 'Q');
	uint32_t kind; ///< four-character code of the objects asked for
};

struct KeepAliveEvent: ZqEventRecord
{
	static constexpr uint32_t kType = zqTypeCode ('K', 'A');
};

struct TypeInfoEvent: ZqEventRecord
{
	static constexpr uint32_t kType = zqTypeCode ('M', 'I');
	uint32_t typeCode; ///< a two-letter type code
	uint8_t byteValue;
	uint32_t value;
};

// --- Parameter events ---------------------------------------------------------

/** Common part of the path-addressed parameter events. */
struct ParameterEvent: ZqEventRecord
{
	static constexpr int kPathSize = 128;
	char path[kPathSize]; ///< component path, "/" and the parameter name
	uint16_t flags;
};

struct ParamEditEvent: ParameterEvent
{
	static constexpr uint32_t kType = zqTypeCode ('P', 'E');
};

struct ParamValueEvent: ParameterEvent
{
	static constexpr uint32_t kType = zqTypeCode ('P', 'V');
	float value; ///< normalized 0..1
};

struct ParamStringEvent: ParameterEvent
{
	static constexpr uint32_t kType = zqTypeCode ('P', 'S');
	char text[256];
};

struct ParamTextEvent: ParameterEvent
{
	static constexpr uint32_t kType = zqTypeCode ('P', 'M');
	char text[64];
};

struct ParamIncrementEvent: ParameterEvent
{
	static constexpr uint32_t kType = zqTypeCode ('P', 'I');
	int16_t step;
};

struct ParamColorEvent: ParameterEvent
{
	static constexpr uint32_t kType = zqTypeCode ('P', 'C');
	uint32_t color;
};

struct ParamRangeEvent: ParameterEvent
{
	static constexpr uint32_t kType = zqTypeCode ('P', 'R');
	float value;
	float minimum;
	float maximum;
	float mid;
	float defaultValue;
	char curveName[32];
	char unitName[32];
};

struct ParamListEvent: ParameterEvent
{
	static constexpr uint32_t kType = zqTypeCode ('P', 'L');
	float value;
	char items[1024]; ///< separated by line feeds
};

// --- Meters and tagged values -------------------------------------------------

/** The values first .. first + count - 1 of a meter frame belong to target. */
struct MeterGroup
{
	uint16_t target;
	uint16_t first;
	uint16_t count;
};

struct MeterBytesEvent: ZqEventRecord
{
	static constexpr uint32_t kType = zqTypeCode ('M', 'B');
	static constexpr int kMaxGroups = 42;
	static constexpr int kMaxValues = 1024;

	uint32_t meterId; ///< four-character code of the meter stream
	uint16_t subId;
	uint16_t valueCount;
	uint8_t groupCount;
	MeterGroup groups[kMaxGroups];
	uint8_t values[kMaxValues];
};

struct MeterShortsEvent: ZqEventRecord
{
	static constexpr uint32_t kType = zqTypeCode ('M', 'S');
	static constexpr int kMaxGroups = 42;
	static constexpr int kMaxValues = 1024;

	uint32_t meterId;
	uint16_t subId;
	uint16_t valueCount;
	uint8_t groupCount;
	MeterGroup groups[kMaxGroups];
	uint16_t values[kMaxValues];
};

struct TaggedValue
{
	uint8_t id;
	uint8_t kind;
	uint64_t value;
};

struct TaggedValuesEvent: ZqEventRecord
{
	static constexpr uint32_t kType = zqTypeCode ('T', 'C');
	static constexpr int kMaxEntries = 4;

	uint32_t tag; ///< four-character code
	uint8_t count;
	TaggedValue entries[kMaxEntries];
};

// --- File transfer ------------------------------------------------------------

struct FileRequestEvent: ZqEventRecord
{
	static constexpr uint32_t kType = zqTypeCode ('F', 'R');
	uint32_t transferId; ///< only the low 16 bits travel
	uint32_t verb;       ///< four-character code ('Retr', 'Stor', ...)
	char path[256];
	char secondPath[256];
};

struct FileDataEvent: ZqEventRecord
{
	static constexpr uint32_t kType = zqTypeCode ('F', 'D');
	static constexpr int kMaxData = 4096;
	enum Status : uint16_t
	{
		kLast = 0,  ///< the last block
		kMore = 1,  ///< more blocks follow
		kFailed = 2 ///< the transfer failed
	};

	uint32_t transferId;
	uint32_t offset; ///< bytes before this block
	uint32_t totalSize;
	uint16_t status;
	uint16_t length;
	uint8_t data[kMaxData];
};

struct FileStatusEvent: ZqEventRecord
{
	static constexpr uint32_t kType = zqTypeCode ('F', 'S');
	static constexpr uint32_t kWillConfirm = 1u << 0;
	static constexpr uint32_t kConfirmed = 1u << 1;

	uint32_t transferId;
	float rate;
	uint32_t bytesReceived;
	uint32_t flags;
};

struct FileAbortEvent: ZqEventRecord
{
	static constexpr uint32_t kType = zqTypeCode ('F', 'A');
	uint32_t transferId;
};

// --- Blob events: the record points to its bytes --------------------------------

/** Common part of the events whose bytes are held outside the record. */
struct BlobEvent: ZqEventRecord
{
	const uint8_t* data;
	uint32_t length;
};

struct BinaryObjectEvent: BlobEvent
{
	static constexpr uint32_t kType = zqTypeCode ('B', 'O');
	uint32_t kind; ///< four-character code of the blob's type
};

struct JsonMessageEvent: BlobEvent
{
	static constexpr uint32_t kType = zqTypeCode ('J', 'M');
};

struct CompressedJsonMessageEvent: BlobEvent
{
	static constexpr uint32_t kType = zqTypeCode ('Z', 'M');
};

struct BinaryJsonMessageEvent: BlobEvent
{
	static constexpr uint32_t kType = zqTypeCode ('U', 'B');
};

struct CompressedBinaryJsonMessageEvent: BlobEvent
{
	static constexpr uint32_t kType = zqTypeCode ('Z', 'B');
};

/** One piece of a JM, ZM, UB or ZB message too large for one event. */
struct ChunkEvent: BlobEvent
{
	static constexpr uint32_t kType = zqTypeCode ('C', 'K');
	static constexpr uint32_t kMaxChunk = 16256;

	uint32_t innerType; ///< type code of the whole message
	uint32_t offset;    ///< position of this piece in the message
	uint32_t total;     ///< length of the whole message
};

struct EchoQueryEvent: BlobEvent
{
	static constexpr uint32_t kType = zqTypeCode ('L', 'Q');
};

struct EchoReplyEvent: BlobEvent
{
	static constexpr uint32_t kType = zqTypeCode ('L', 'R');
};

struct MidiSysExBlobEvent: BlobEvent
{
	static constexpr uint32_t kType = 0x534C;
};

// --- Debug text and MIDI ----------------------------------------------------------

struct DebugTextEvent: ZqEventRecord
{
	static constexpr uint32_t kType = zqTypeCode ('D', 'B');
	char text[1024];
};

struct MidiShortEvent: ZqEventRecord
{
	static constexpr uint32_t kType = zqTypeCode ('M', 'M');
	uint32_t message; ///< up to three bytes, the first in the low 8 bits
	uint32_t tag;     ///< kept in memory only; steers coalescing
};

struct MidiShortListEvent: ZqEventRecord
{
	static constexpr uint32_t kType = zqTypeCode ('M', 'A');
	static constexpr int kMaxMessages = 15;
	uint8_t count; ///< messages of 3 bytes
	uint8_t messages[kMaxMessages * 3];
};

struct MidiSysExEvent: ZqEventRecord
{
	static constexpr uint32_t kType = zqTypeCode ('S', 'S');
	static constexpr int kMaxData = 512;
	uint16_t length;
	uint8_t data[kMaxData];
};

// Record sizes are part of the protocol: the size limit of the network
// manager reads them.
static_assert (sizeof (void*) == 8, "blob records hold 64-bit pointers");
static_assert (sizeof (NoOperationEvent) == 16 && sizeof (UdpMappingEvent) == 20 &&
               sizeof (DiscoveryAliveEvent) == 292);
static_assert (sizeof (DiscoveryLeaveEvent) == 16 && sizeof (DiscoveryQueryEvent) == 16 &&
               sizeof (ObjectQueryEvent) == 20);
static_assert (sizeof (ParamEditEvent) == 148 && sizeof (ParamValueEvent) == 152 && sizeof (ParamStringEvent) == 404);
static_assert (sizeof (ParamTextEvent) == 212 && sizeof (ParamIncrementEvent) == 148 &&
               sizeof (ParamColorEvent) == 152);
static_assert (sizeof (ParamRangeEvent) == 232 && sizeof (ParamListEvent) == 1176);
static_assert (sizeof (MeterBytesEvent) == 1304 && sizeof (MeterShortsEvent) == 2328 &&
               sizeof (TaggedValuesEvent) == 88);
static_assert (sizeof (TypeInfoEvent) == 28 && sizeof (KeepAliveEvent) == 16 && sizeof (FileRequestEvent) == 536);
static_assert (sizeof (FileDataEvent) == 4128 && sizeof (FileStatusEvent) == 32 && sizeof (FileAbortEvent) == 20);
static_assert (sizeof (BinaryObjectEvent) == 32 && sizeof (JsonMessageEvent) == 32 && sizeof (ChunkEvent) == 40);
static_assert (sizeof (DebugTextEvent) == 1040 && sizeof (MidiShortEvent) == 24 && sizeof (MidiShortListEvent) == 64);
static_assert (sizeof (MidiSysExEvent) == 532 && sizeof (MidiSysExBlobEvent) == 32);
