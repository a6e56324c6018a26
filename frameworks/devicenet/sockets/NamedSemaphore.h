#pragma once
// A named POSIX semaphore. The object that created the name removes it again
// when it closes.

#include <cstdint>

namespace ZQ {

class NamedSemaphore
{
public:
	static constexpr int32_t kNameSize = 128;

	NamedSemaphore () = default;
	~NamedSemaphore () { close (); }

	NamedSemaphore (const NamedSemaphore&) = delete;
	NamedSemaphore& operator= (const NamedSemaphore&) = delete;

	/** Creates the semaphore (or opens an existing one) with count 0, for this user only. */
	bool create (const char* name);
	bool open (const char* name);
	void wait ();
	void post ();
	void close ();

	bool isOpen () const { return handle != nullptr; }

private:
	void* handle = nullptr; ///< the platform semaphore
	bool created = false;
	char name[kNameSize] = {};
};

} // namespace ZQ
