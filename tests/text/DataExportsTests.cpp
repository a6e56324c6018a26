#include <gtest/gtest.h>

#include <dlfcn.h>

TEST (DataExports, TheLibraryExportsTheStreamAndJsonFunctions)
{
	void* library = dlopen (ZC_VYRTEXT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
	ASSERT_NE (library, nullptr) << dlerror ();
	for (const char* name : {"CreateDataTransformer", "CreateTransformStream", "Crc32", "JsonParse", "JsonStringify",
	                         "UBJsonParse", "UBJsonWrite"})
		EXPECT_NE (dlsym (library, name), nullptr) << name;
	// Through the library's own copy: the check value of CRC-32.
	auto crc32 = reinterpret_cast<uint32_t (*) (const void*, uint32_t, uint32_t)> (dlsym (library, "Crc32"));
	ASSERT_NE (crc32, nullptr);
	EXPECT_EQ (crc32 ("123456789", 9, 0), 0xCBF43926u);
	// Kept loaded: the lock and pool objects the library keeps for the life of
	// the process are not meant to be unloaded mid-run.
}
