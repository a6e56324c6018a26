#include "debug_malloc/DebugHeap.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

namespace Core {

namespace {

/** Makes the heap behind the exports ready at load and stops its locking at exit. */
struct ProcessHeapLifetime
{
	ProcessHeapLifetime () { DebugHeap::getProcessHeap ().startup (); }
	~ProcessHeapLifetime () { DebugHeap::getProcessHeap ().shutdown (); }
};

constinit DebugHeap processHeap;
ProcessHeapLifetime processHeapLifetime;

} // namespace

DebugHeap& DebugHeap::getProcessHeap ()
{
	return processHeap;
}

//************************************************************************************************
// Block list
//************************************************************************************************

DebugHeap::Header* DebugHeap::headerOf (const void* block)
{
	return reinterpret_cast<Header*> (const_cast<char*> (static_cast<const char*> (block)) - sizeof (Header));
}

void* DebugHeap::userBlockOf (Header* header)
{
	return reinterpret_cast<char*> (header) + sizeof (Header);
}

void DebugHeap::linkAtTail (Header* header)
{
	if (sentinel.next == nullptr) // the list is made circular on first use
		sentinel.next = sentinel.previous = &sentinel;
	header->next = &sentinel;
	header->previous = sentinel.previous;
	sentinel.previous->next = header;
	sentinel.previous = header;
}

void DebugHeap::unlink (Header* header)
{
	header->previous->next = header->next;
	header->next->previous = header->previous;
	header->next = header->previous = nullptr;
}

bool DebugHeap::isLiveBlock (const void* block) const
{
	if (block == nullptr)
		return false;
	uint32_t magic;
	std::memcpy (&magic, static_cast<const char*> (block) - sizeof (uint32_t), sizeof (magic));
	return magic == kMagic;
}

uint64_t DebugHeap::getAllocatedTotal ()
{
	lockList ();
	uint64_t total = allocatedTotal;
	unlockList ();
	return total;
}

//************************************************************************************************
// Allocation
//************************************************************************************************

void* DebugHeap::allocate (uint32_t size, const char* file, int32_t line)
{
	assert (line >= 0);
	if (size == 0)
		return nullptr;
	Header* header = static_cast<Header*> (std::malloc (sizeof (Header) + size));
	if (header == nullptr)
		return nullptr;

	std::memset (header, 0, sizeof (Header));
	if (line != 0)
	{
		if (file)
			std::strncpy (header->location, file, kLocationSize - 1);
	}
	else
	{
		const void* address = file;
		std::memcpy (header->location, &address, sizeof (address));
	}
	header->line = line;
	header->size = size;
	header->magic = kMagic;

	void* block = userBlockOf (header);
	lockList ();
	linkAtTail (header);
	allocatedTotal += size;
	unlockList ();

	if (isTracing ())
	{
		lockReport ();
		FILE* out = getReportFile ();
		std::fprintf (out, "malloc: allocated %p (size %lu, ", block, static_cast<unsigned long> (size));
		printLocation (header);
		std::fputs (")\n", out);
		unlockReport ();
	}
	return block;
}

void* DebugHeap::resize (void* block, uint32_t size, const char* file, int32_t line)
{
	if (block == nullptr)
		return allocate (size, file, line);
	// The recorded size of a block that is not ours means nothing; treat it
	// as the invalid free it would end in.
	if (!isLiveBlock (block))
		invalidFree (block);

	Header* header = headerOf (block);
	if (header->size >= size)
		return block;
	void* larger = allocate (size, file, line);
	if (larger == nullptr)
		return nullptr;
	std::memcpy (larger, block, static_cast<size_t> (header->size));
	free (block);
	return larger;
}

void DebugHeap::free (void* block)
{
	if (block == nullptr)
		return;
	if (!isLiveBlock (block))
		invalidFree (block);

	Header* header = headerOf (block);
	uint64_t size = header->size;
	lockList ();
	allocatedTotal -= size;
	uint64_t remaining = allocatedTotal;
	header->magic = 0;
	unlink (header);
	unlockList ();

	if (isTracing ())
	{
		lockReport ();
		std::fprintf (getReportFile (), "free: freed %p (size %lu, %lu bytes still allocated)\n", block,
		              static_cast<unsigned long> (size), static_cast<unsigned long> (remaining));
		unlockReport ();
	}
	std::free (header);
}

void DebugHeap::invalidFree (void* block)
{
	lockReport ();
	FILE* out = getReportFile ();
	std::fprintf (out, "free: invalid pointer %p (", block);
	std::fputs ("<Unknown>", out);
	std::fputs (")\n", out);
	unlockReport ();
	checkCorruption ();
	std::fflush (getReportFile ());
	std::abort ();
}

//************************************************************************************************
// Reports
//************************************************************************************************

void DebugHeap::printLocation (const Header* header)
{
	FILE* out = getReportFile ();
	if (header->line != 0)
	{
		std::fprintf (out, "%s:%d", header->location, header->line);
		return;
	}
	void* address = nullptr;
	std::memcpy (&address, header->location, sizeof (address));
	if (address == nullptr)
		std::fputs ("<Unknown>", out);
	else if (!printSymbol (address))
		std::fprintf (out, "%p", address);
}

int32_t DebugHeap::checkCorruption ()
{
	lockList ();
	lockReport ();
	int32_t found = checkCorruptionLocked ();
	unlockReport ();
	unlockList ();
	return found;
}

int32_t DebugHeap::checkCorruptionLocked ()
{
	FILE* out = getReportFile ();
	std::fputs ("*** Checking for memory corruption: START\n", out);
	int32_t found = 0;
	if (sentinel.next)
		for (Header* header = sentinel.next; header != &sentinel; header = header->next)
			if (header->magic != kMagic)
			{
				std::fprintf (out, "Heap data corrupt near %p (size %lu, ", userBlockOf (header),
				              static_cast<unsigned long> (header->size));
				printLocation (header);
				std::fputs (")\n", out);
				found++;
			}
	std::fprintf (out, "*** Checking for memory corruption: %d FOUND\n", found);
	return found;
}

int32_t DebugHeap::reportLeaks ()
{
	lockList ();
	lockReport ();
	FILE* out = getReportFile ();
	int32_t leaks = 0;
	int32_t whitelisted = 0;
	if (sentinel.next)
		for (Header* header = sentinel.next; header != &sentinel; header = header->next)
		{
			void* block = userBlockOf (header);
			if (header->magic != kMagic)
				std::fprintf (out, "warning: heap data corrupt near %p\n", block);
			leaks++;

			bool allowed = false;
			if (whitelist)
			{
				void* address = nullptr;
				if (header->line == 0)
					std::memcpy (&address, header->location, sizeof (address));
				allowed = whitelist (header->line != 0 ? header->location : nullptr, header->line, address, 0);
			}
			if (allowed)
				whitelisted++;
			else
			{
				std::fprintf (out, "Leaked object at %p (size %lu, ", block, static_cast<unsigned long> (header->size));
				printLocation (header);
				std::fputs (")\n", out);
			}
		}
	if (whitelisted > 0)
		std::fprintf (out, "*** %d leaks found (%d whitelisted)\n", leaks, whitelisted);
	else if (leaks > 0 || isTracing ())
		std::fprintf (out, "*** %d leaks found\n", leaks);
	unlockReport ();
	unlockList ();
	return leaks;
}

void DebugHeap::use ()
{
	__atomic_add_fetch (&useCount, 1, __ATOMIC_SEQ_CST);
}

void DebugHeap::unuse ()
{
	if (__atomic_sub_fetch (&useCount, 1, __ATOMIC_SEQ_CST) == 0 && leakCheckAtLastUnuse)
		if (reportLeaks () > 0)
			setTrace (true);
}

//************************************************************************************************
// Symbol lookup
//************************************************************************************************

void DebugHeap::setExecutablePath (const char* path)
{
	lockReport ();
	if (path == nullptr)
		executablePath[0] = 0;
	else
	{
		std::strncpy (executablePath, path, sizeof (executablePath) - 1);
		executablePath[sizeof (executablePath) - 1] = 0;
	}
	cachedAddress = nullptr;
	cachedText[0] = 0;
	unlockReport ();
}

bool DebugHeap::printSymbol (void* address)
{
	FILE* out = getReportFile ();
	if (address == cachedAddress)
	{
		if (cachedText[0] == 0)
			return false;
		std::fputs (cachedText, out);
		return true;
	}
	if (executablePath[0] == 0)
		return false;

	char text[kSymbolTextSize];
	if (!lookUpSymbol (address, text, sizeof (text)))
		return false;

	cachedAddress = address;
	size_t length = std::strlen (text);
	if (length >= 2 && std::strcmp (text + length - 2, ":0") == 0)
	{
		cachedText[0] = 0;
		return false;
	}
	std::fputs (text, out);
	std::memcpy (cachedText, text, length + 1);
	return true;
}

//************************************************************************************************

void memorySystemError (void* first, void* second)
{
	std::printf ("Memory System Error at %p %p\n", first, second);
}

void fatalMemorySystemError (void* address)
{
	std::printf ("Fatal Memory System Error at %p\n", address);
}

} // namespace Core
