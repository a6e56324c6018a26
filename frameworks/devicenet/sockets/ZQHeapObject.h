#pragma once
// Base of the framework's heap objects: they live on zqnet's own allocation
// wrappers, whoever links the library and whatever operator new it has.

#include "base/ZQAllocation.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace ZQ {

struct ZQHeapObject
{
	static void* operator new (size_t size)
	{
		void* block = size <= UINT32_MAX ? zq_malloc (uint32_t (size)) : nullptr;
		if (block == nullptr)
			throw std::bad_alloc ();
		return block;
	}
	static void* operator new (size_t size, const std::nothrow_t&) noexcept
	{
		return size <= UINT32_MAX ? zq_malloc (uint32_t (size)) : nullptr;
	}
	static void operator delete (void* block) noexcept { zq_free (block); }
	static void operator delete (void* block, const std::nothrow_t&) noexcept { zq_free (block); }
};

} // namespace ZQ
