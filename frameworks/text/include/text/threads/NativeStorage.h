#pragma once
// Room for a native synchronisation object inside a portable class, so that
// the thread layer's public headers name no type of the operating system.
// The platform end constructs the native object in place and checks at
// compile time that it fits.

#include <cstddef>
#include <new>

namespace Core {
namespace Threads {

template<size_t Size>
struct alignas (16) NativeStorage
{
	unsigned char bytes[Size];

	template<class T>
	T* as ()
	{
		static_assert (sizeof (T) <= Size && alignof (T) <= 16, "native object does not fit its storage");
		return std::launder (reinterpret_cast<T*> (bytes));
	}
};

} // namespace Threads
} // namespace Core
