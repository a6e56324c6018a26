/*
 * Keeps an object alive by an atomic count and frees it through the core allocator when the last
 * reference goes. A successful query adds a reference that its caller must release. The identity
 * test relies on this: it queries both objects, then gives both references back.
 */
#include "core/portable/RefCounted.h"

tresult RefCounted::queryInterface (UIDRef iid, void** object)
{
	if (object == nullptr)
		return kInvalidArgument;
	if (iid == kIUnknownUID)
	{
		*object = static_cast<IUnknown*> (this);
		retain ();
		return kResultOk;
	}
	*object = nullptr;
	return kNoInterface;
}

int32_t RefCounted::retain ()
{
	return __atomic_add_fetch (&refCount, 1, __ATOMIC_SEQ_CST);
}

int32_t RefCounted::release ()
{
	int32_t count = __atomic_sub_fetch (&refCount, 1, __ATOMIC_SEQ_CST);
	if (count == 0)
	{
		// A retain and release during destruction move the count from 32767 to 32768 and back, so
		// this branch is not entered again.
		__atomic_store_n (&refCount, kDestroyingCount, __ATOMIC_SEQ_CST);
		delete this;
		return 0;
	}
	return count;
}

// The allocator takes 32-bit sizes: a larger object is refused, never
// squeezed into a block of the size cut to 32 bits.

void* RefCounted::operator new (size_t size)
{
	void* block = size <= UINT32_MAX ? Core::memAlloc (static_cast<uint32_t> (size)) : nullptr;
	if (block == nullptr)
		throw std::bad_alloc ();
	return block;
}

void* RefCounted::operator new (size_t size, const std::nothrow_t&) noexcept
{
	return size <= UINT32_MAX ? Core::memAlloc (static_cast<uint32_t> (size)) : nullptr;
}

void RefCounted::operator delete (void* block) noexcept
{
	Core::memFree (block);
}

void RefCounted::operator delete (void* block, const std::nothrow_t&) noexcept
{
	Core::memFree (block);
}

bool isSameObject (IUnknown* a, IUnknown* b)
{
	if (a == nullptr || b == nullptr)
		return a == b;
	void* ua = nullptr;
	void* ub = nullptr;
	a->queryInterface (kIUnknownUID, &ua);
	b->queryInterface (kIUnknownUID, &ub);
	// Released before the comparison, which needs only the addresses and never dereferences them.
	if (ua)
		static_cast<IUnknown*> (ua)->release ();
	if (ub)
		static_cast<IUnknown*> (ub)->release ();
	return ua == ub;
}
