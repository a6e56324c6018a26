#pragma once
// The debug heap: every block carries a header with its size and the place it
// was allocated, all live blocks stand in one list, and the heap reports its
// traffic, checks itself for corruption and reports leaks.
//
// The process-wide heap behind the allocator exports is getProcessHeap ()
// (used by them when the library is built with ZC_DEBUG_HEAP); further heaps
// may be made for tests. A heap works without locking until startup () has
// run and again after shutdown ().

#include <cstdint>
#include <cstdio>
#include "text/threads/NativeStorage.h"

namespace Core {

class DebugHeap
{
public:
	/** Marks a live block; cleared when the block is freed. */
	static constexpr uint32_t kMagic = 0x4442474E;
	/** Room for the location: a file name of up to 107 characters, terminated. */
	static constexpr int kLocationSize = 108;
	/** Longest symbol text kept from a lookup. */
	static constexpr int kSymbolTextSize = 256;

	/** Answers true for a leaked block that is to be counted as whitelisted;
	    called with (file name or null, line, code address or null, 0). */
	using WhitelistCallback = bool (*) (const char* file, int32_t line, void* address, int32_t reserved);

	struct alignas (16) Header
	{
		Header* next;
		Header* previous;
		uint64_t size;
		uint32_t reserved;            ///< keeps magic last and the header a multiple of 16
		char location[kLocationSize]; ///< file name with a line, else a code address
		int32_t line;
		uint32_t magic;
	};
	static_assert (sizeof (Header) % 16 == 0, "user blocks keep 16-byte alignment");

	constexpr DebugHeap () = default;
	DebugHeap (const DebugHeap&) = delete;
	DebugHeap& operator= (const DebugHeap&) = delete;

	/** Creates the locks; from now on the heap locks. */
	void startup ();
	/** Stops locking and destroys the locks. */
	void shutdown ();

	/** A block of size bytes, null for 0 bytes or when memory is short. With
	    a line (not 0) the file name is recorded, else file is taken as a code
	    address (the caller's) and recorded as that. */
	void* allocate (uint32_t size, const char* file, int32_t line);
	/** Null allocates; a block at least as large is returned as it is (blocks
	    never shrink); otherwise a new block with the old bytes. */
	void* resize (void* block, uint32_t size, const char* file, int32_t line);
	/** Frees a live block; anything else is reported and ends the process. */
	void free (void* block);

	/** True for a live block of this heap. */
	bool isLiveBlock (const void* block) const;
	/** Prints the corrupt blocks; answers how many there are (0 = sound). */
	int32_t checkCorruption ();
	/** Prints every live block as a leak; answers their count. */
	int32_t reportLeaks ();
	void use ();
	/** At the last unuse with leak checking on, a report that finds leaks
	    switches tracing on so that their late frees are printed too. */
	void unuse ();

	uint64_t getAllocatedTotal ();
	void setReportFile (FILE* file) { reportFile = file; }
	FILE* getReportFile () const { return reportFile ? reportFile : stdout; }
	void setTrace (bool state) { __atomic_store_n (&trace, state, __ATOMIC_RELAXED); }
	bool isTracing () const { return __atomic_load_n (&trace, __ATOMIC_RELAXED); }
	void setLeakCheckAtLastUnuse (bool state) { leakCheckAtLastUnuse = state; }
	/** The file to look code addresses up in; null switches lookups off. */
	void setExecutablePath (const char* path);
	void setWhitelist (WhitelistCallback callback) { whitelist = callback; }

	/** The heap behind the allocator exports. */
	static DebugHeap& getProcessHeap ();

private:
	Header sentinel {}; ///< head of the circular block list
	uint64_t allocatedTotal = 0;
	Threads::NativeStorage<64> listLock {}; ///< native locks, made by startup
	Threads::NativeStorage<64> reportLock {};
	bool listLockReady = false;
	bool reportLockReady = false;
	FILE* reportFile = nullptr; ///< null reads as standard output
	bool trace = false;
	bool leakCheckAtLastUnuse = true;
	int32_t useCount = 0;
	char executablePath[4096] = {};
	void* cachedAddress = nullptr;
	char cachedText[kSymbolTextSize] = {};
	WhitelistCallback whitelist = nullptr;

	void lockList ();
	void unlockList ();
	void lockReport ();
	void unlockReport ();
	void linkAtTail (Header* header);
	void unlink (Header* header);
	static Header* headerOf (const void* block);
	static void* userBlockOf (Header* header);

	void printLocation (const Header* header);
	bool printSymbol (void* address);
	bool lookUpSymbol (void* address, char* text, int textSize);
	int32_t checkCorruptionLocked ();
	[[noreturn]] void invalidFree (void* block);
};

/** Reports of the allocator on standard output. */
void memorySystemError (void* first, void* second);
void fatalMemorySystemError (void* address);

} // namespace Core
