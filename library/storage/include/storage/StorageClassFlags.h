#pragma once
// Class flags that the storage library reads from class records.

#include <cstdint>

namespace StorageClassFlags {

/** Set by classes that only carry data: an archive reading typed objects
    (a "__typeid" member) creates and loads only classes whose record has it,
    since the documents may come from network peers. */
constexpr uint32_t kTypedObjectAllowed = 0x00010000;

} // namespace StorageClassFlags
