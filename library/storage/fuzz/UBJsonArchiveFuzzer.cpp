// Fuzzes reading UBJSON documents into attribute trees with typed objects.

#include "ArchiveFuzzSupport.h"

#include "storage/UBJsonArchive.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	return ArchiveFuzz::run<UBJsonArchive> (data, size);
}
