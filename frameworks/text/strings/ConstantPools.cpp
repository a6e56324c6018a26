/*
 * Hands out shared constant strings: one empty string object made without a lock, and two tables
 * that return the same handle for equal text. Both table functions take their pool's mutex, make
 * the table on first use, search it and add an entry on a miss. The handles are pointers into
 * table entries, so they last until releaseAll deletes the tables.
 */
#include "strings/ConstantPools.h"
#include "text/strings/StringExports.h"
#include "strings/StringObject.h"
#include "text/threads/Mutex.h"

#include <atomic>

namespace Core {
namespace Text {

using namespace ConstantPools;

namespace {

std::atomic<StringObject*> emptyString {nullptr};

CStringHashTable<StringEntry>* stringPool = nullptr;
CStringHashTable<CStringEntry>* cStringPool = nullptr;

/** Each pool's recursive mutex: made once, safe against concurrent first
    calls, and kept for the whole process so that a late caller still finds it. */
Core::Threads::Mutex& stringPoolMutex ()
{
	static Core::Threads::Mutex* mutex = new Core::Threads::Mutex;
	return *mutex;
}

Core::Threads::Mutex& cStringPoolMutex ()
{
	static Core::Threads::Mutex* mutex = new Core::Threads::Mutex;
	return *mutex;
}

// An empty text of the CString pool's own, for the empty entry's key.
const char kEmptyKey[] = "";

} // namespace

} // namespace Text
} // namespace Core

// The exports, outside the namespace.
using namespace Core::Text;

// The caller gets no reference of its own: the one from create belongs to emptyString until
// releaseAll drops it.
IString* GetEmptyString ()
{
	StringObject* object = emptyString.load (std::memory_order_acquire);
	if (object == nullptr)
	{
		StringObject* made = StringObject::create ();
		if (made == nullptr)
			return nullptr;
		// Several threads may build an object at once, but one exchange wins. On failure the
		// exchange loads the winner into object, so the loser returns that one.
		if (emptyString.compare_exchange_strong (object, made, std::memory_order_acq_rel))
			object = made;
		else
			made->release (); // another thread was first
	}
	return object;
}

const String* GetConstantString (const char* text)
{
	if (text == nullptr)
		return nullptr;
	Core::Threads::ScopedLock lock (stringPoolMutex ());
	if (stringPool == nullptr)
		stringPool = new (std::nothrow) CStringHashTable<StringEntry> (kBucketCount);
	if (stringPool == nullptr)
		return nullptr;
	if (StringEntry* entry = stringPool->lookup (text))
		return &entry->string;

	StringEntry* entry = CStringHashTable<StringEntry>::create ();
	if (entry == nullptr)
		return nullptr;
	StringObject* object = StringObject::create ();
	if (object == nullptr || !entry->key.copy (text))
	{
		if (object)
			object->release ();
		// The entry is not in the table yet, so it has to be destroyed here. Once add is called,
		// add does this itself on failure.
		CStringHashTable<StringEntry>::destroy (entry);
		return nullptr;
	}
	object->appendASCII (text);
	entry->string = String (static_cast<IString*> (object));
	object->release ();
	return stringPool->add (entry) ? &entry->string : nullptr;
}

const CString* GetConstantCString (const char* text)
{
	if (text == nullptr)
		return nullptr;
	Core::Threads::ScopedLock lock (cStringPoolMutex ());
	if (cStringPool == nullptr)
		cStringPool = new (std::nothrow) CStringHashTable<CStringEntry> (kBucketCount);
	if (cStringPool == nullptr)
		return nullptr;
	if (CStringEntry* entry = cStringPool->lookup (text))
		return &entry->string;

	CStringEntry* entry = CStringHashTable<CStringEntry>::create ();
	if (entry == nullptr)
		return nullptr;
	if (*text == 0)
	{
		// Handled apart because an empty text gets no buffer, which the other branch takes as a
		// lack of memory. The key stays unowned, so the constant is not freed.
		entry->key.text = kEmptyKey;
		entry->string = CString (kEmptyKey);
	}
	else
	{
		MutableCString copy (text);
		if (copy.getBuffer () == nullptr)
		{
			CStringHashTable<CStringEntry>::destroy (entry);
			return nullptr;
		}
		entry->string = copy;
		// The key borrows the text of string, so that string must not change while the entry
		// lives.
		entry->key.text = entry->string.str ();
	}
	return cStringPool->add (entry) ? &entry->string : nullptr;
}

namespace Core {
namespace Text {

void ConstantPools::releaseAll ()
{
	if (StringObject* object = emptyString.exchange (nullptr))
		object->release ();
	{
		// Holding the mutex keeps the table from going while another thread is searching it or
		// adding to it.
		Core::Threads::ScopedLock lock (stringPoolMutex ());
		delete stringPool;
		stringPool = nullptr;
	}
	{
		Core::Threads::ScopedLock lock (cStringPoolMutex ());
		delete cStringPool;
		cStringPool = nullptr;
	}
}

} // namespace Text
} // namespace Core
