// Fuzzes reading JSON documents into attribute trees with typed objects.

#include "ArchiveFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	return ArchiveFuzz::run<JsonArchive> (data, size);
}
