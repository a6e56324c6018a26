#pragma once
// What a class factory tells about one class.

#include "core/portable/UID.h"
#include "core/values/String.h"

#include <cstdint>

struct ClassDescription
{
	uint32_t flags = 0;
	UID classUID;
	String category; ///< the vendor
	String name;
	String subCategory;
	String description;
};
