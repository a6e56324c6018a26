#include "platform/system/SignalHandler.h"
#include "platform/system/AtomTable.h"
#include "core/portable/PointerMap.h"

#include "core/values/CString.h"
#include "core/values/Variant.h"
#include "text/strings/StringExports.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

namespace {

int64_t monotonicMilliseconds ()
{
	timespec now {};
	clock_gettime (CLOCK_MONOTONIC, &now);
	return int64_t (now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

/** The message of signalChanged: the id "changed" and no arguments. It has
    no state to change, so one instance serves every "changed": made on first
    use and never deleted, its reference count stands still and a receiver
    may read or even keep it on any thread. */
class ChangedMessage final: public IMessage
{
public:
	static ChangedMessage* shared ()
	{
		static ChangedMessage* instance = new ChangedMessage;
		return instance;
	}

	tresult queryInterface (UIDRef iid, void** object) override
	{
		if (object == nullptr)
			return kInvalidArgument;
		if (iid == IMessage::kIID || iid == IUnknown::kIID)
		{
			*object = static_cast<IMessage*> (this);
			return kResultOk;
		}
		*object = nullptr;
		return kNoInterface;
	}
	int32_t retain () override { return 1; }
	int32_t release () override { return 1; }

	const CString& getID () const override
	{
		const CString* known = id.load (std::memory_order_acquire);
		if (known == nullptr)
		{
			// The constant pool failed when first asked: ask again.
			known = GetConstantCString ("changed");
			if (known == nullptr)
				return CString::kEmpty;
			id.store (known, std::memory_order_release);
		}
		return *known;
	}
	int32_t getArgCount () const override { return 0; }
	const Variant& getArg (int32_t) const override
	{
		static const Variant kVoid;
		return kVoid;
	}

private:
	ChangedMessage ()
	: id (GetConstantCString ("changed"))
	{}
	~ChangedMessage () = default;

	mutable std::atomic<const CString*> id;
};

/** The observers of one subject, in the order registered: most subjects
    have one or two, which are kept in place, so that registering one costs
    no allocation; more go to an array of their own. */
class ObserverList
{
public:
	ObserverList () = default;
	ObserverList (ObserverList&& other) noexcept { take (other); }
	ObserverList& operator= (ObserverList&& other) noexcept
	{
		if (this != &other)
		{
			clear ();
			take (other);
		}
		return *this;
	}
	ObserverList (const ObserverList&) = delete;
	ObserverList& operator= (const ObserverList&) = delete;
	~ObserverList () { clear (); }

	IObserver** begin () { return items (); }
	IObserver** end () { return items () + count; }
	size_t size () const { return count; }
	bool empty () const { return count == 0; }

	void push_back (IObserver* observer)
	{
		if (count == capacity)
		{
			// The one step that may throw comes before anything changes.
			auto* grown = new IObserver*[size_t (capacity) * 2];
			std::copy (begin (), end (), grown);
			if (capacity != kInline)
				delete[] heap;
			heap = grown;
			capacity *= 2;
		}
		items ()[count++] = observer;
	}
	/** Removes the entry at the position; the ones after it move up. */
	void erase (IObserver** at)
	{
		std::copy (at + 1, end (), at);
		count--;
	}

private:
	static constexpr uint32_t kInline = 2;
	uint32_t count = 0;
	uint32_t capacity = kInline;
	union
	{
		IObserver* inlineItems[kInline];
		IObserver** heap;
	};

	IObserver** items () { return capacity == kInline ? inlineItems : heap; }
	void clear ()
	{
		if (capacity != kInline)
			delete[] heap;
		count = 0;
		capacity = kInline;
	}
	void take (ObserverList& other)
	{
		count = other.count;
		capacity = other.capacity;
		if (capacity == kInline)
			std::copy (other.inlineItems, other.inlineItems + count, inlineItems);
		else
			heap = other.heap;
		other.count = 0;
		other.capacity = kInline;
	}
};

class SignalHandler final: public ISignalHandler
{
public:
	void addObserver (ISubject* subject, IObserver* observer) override
	{
		if (subject == nullptr || observer == nullptr)
			return;
		std::lock_guard<std::mutex> guard (lock);
		registrations[subject].push_back (observer);
	}

	void removeObserver (ISubject* subject, IObserver* observer) override
	{
		std::lock_guard<std::mutex> guard (lock);
		ObserverList* observers = registrations.find (subject);
		if (observers == nullptr)
			return;
		for (auto it = observers->begin (); it != observers->end (); ++it)
			if (*it == observer)
			{
				observers->erase (it);
				removals.fetch_add (1);
				break;
			}
		if (observers->empty ())
			registrations.erase (subject);
	}

	void signal (ISubject* subject, IMessage& message) override
	{
		if (subject == nullptr)
			return;
		// Nested signals each keep their own snapshot; most subjects have
		// few observers, which fit on the stack.
		constexpr size_t kInline = 8;
		IObserver* inlineSnapshot[kInline];
		std::vector<IObserver*> largeSnapshot;
		IObserver** snapshot = inlineSnapshot;
		size_t count = 0;
		uint64_t removalsAtSnapshot = 0;
		{
			std::lock_guard<std::mutex> guard (lock);
			ObserverList* observers = registrations.find (subject);
			if (observers == nullptr)
				return;
			count = observers->size ();
			if (count > kInline)
			{
				largeSnapshot.assign (observers->begin (), observers->end ());
				snapshot = largeSnapshot.data ();
			}
			else
				std::copy (observers->begin (), observers->end (), inlineSnapshot);
			removalsAtSnapshot = removals.load ();
		}
		for (size_t i = 0; i < count; i++)
		{
			if (removals.load () != removalsAtSnapshot)
			{
				std::lock_guard<std::mutex> guard (lock);
				if (!isRegisteredLocked (subject, snapshot[i]))
					continue;
			}
			snapshot[i]->notify (subject, message);
		}
	}

	void deferSignal (ISubject* subject, IMessage* message) override
	{
		if (message == nullptr)
			return;
		if (subject == nullptr)
		{
			message->release ();
			return;
		}
		enqueue (Entry::kSignal, subject, nullptr, message, 0);
	}

	void signalChanged (ISubject* subject) override
	{
		if (subject == nullptr)
			return;
		std::lock_guard<std::mutex> guard (lock);
		reserveEntryLocked ();
		// One look-up serves the test and the enqueue.
		SubjectSignals& signals = signalsOfLocked (subject);
		if (signals.changedQueued > signalsTakenThrough)
			return;
		Entry* entry = takeSpareLocked (Entry::kChanged, subject, nullptr, ChangedMessage::shared (), 0);
		joinSubjectLocked (signals, entry);
		signals.changedQueued = entry->sequence;
	}

	void cancelSignals (ISubject* subject) override { dropSignals (subject, false); }

	void forgetSubject (ISubject* subject) override { dropSignals (subject, true); }

	void postMessage (IObserver* observer, IMessage* message, int32_t delay) override
	{
		if (message == nullptr)
			return;
		if (observer == nullptr)
		{
			message->release ();
			return;
		}
		int64_t due = delay > 0 ? now () + delay : 0;
		enqueue (Entry::kPost, nullptr, observer, message, due);
	}

	void postMessage (const CString& name, IMessage* message) override
	{
		if (message == nullptr)
			return;
		IUnknown* atom = GetAtomTable ()->getAtom (name);
		void* subject = nullptr;
		if (atom)
		{
			atom->queryInterface (ISubject::kIID, &subject);
			atom->release ();
		}
		if (subject == nullptr)
		{
			message->release ();
			return;
		}
		// The atom table keeps the atom alive: the pending entry may point at it.
		deferSignal (static_cast<ISubject*> (subject), message);
		static_cast<ISubject*> (subject)->release ();
	}

	void cancelMessages (IObserver* observer) override
	{
		std::vector<IMessage*> dropped;
		{
			std::unique_lock<std::mutex> guard (lock);
			waitWhileDelivering (guard, [observer] (const Delivery& d) { return d.observer == observer; });
			if (const int32_t* pending = pendingPosts.find (observer))
			{
				// The count lives in an index entry that unlinking erases:
				// it is taken by value.
				int32_t count = *pending;
				for (Entry* entry = head; count > 0 && entry;)
					if (entry->kind == Entry::kPost && entry->observer == observer)
					{
						entry = dropLocked (dropped, entry);
						count--;
					}
					else
						entry = entry->next;
			}
		}
		releaseAll (dropped);
	}

	int32_t processPending () override
	{
		bool expected = false;
		if (!pumping.compare_exchange_strong (expected, true))
			return 0;
		std::unique_lock<std::mutex> guard (lock);
		uint64_t limit = nextSequence;
		guard.unlock ();
		int64_t passTime = now ();
		int32_t delivered = 0;
		guard.lock ();
		// The lock is held between deliveries and let go around each notify
		// and each release.
		Taken taken;
		while (takeDueLocked (limit, passTime, taken))
		{
			if (taken.kind == Entry::kPost)
			{
				guard.unlock ();
				taken.observer->notify (nullptr, *taken.message);
				guard.lock ();
			}
			else
				deliverFromPumpLocked (guard, taken.subject, *taken.message);
			current = Delivery ();
			if (waiting > 0)
				deliveryEnded.notify_all ();
			delivered++;
			if (taken.kind != Entry::kChanged)
			{
				// Released after the delivery has ended: the message may hold
				// the last reference of an object whose destructor cancels.
				guard.unlock ();
				taken.message->release ();
				guard.lock ();
			}
		}
		guard.unlock ();
		pumping = false;
		return delivered;
	}

	int64_t getTicks () override { return now (); }
	void setClock (Clock newClock) override { clock.store (newClock ? newClock : monotonicMilliseconds); }

	int32_t countObservers (ISubject* subject) override
	{
		std::lock_guard<std::mutex> guard (lock);
		ObserverList* observers = registrations.find (subject);
		return observers == nullptr ? 0 : int32_t (observers->size ());
	}

	int32_t countPending () override
	{
		std::lock_guard<std::mutex> guard (lock);
		return queued;
	}

private:
	/** A pending deferred signal or post, linked into the queue. Entries
	    are kept for reuse once taken or dropped, so that a steady flow of
	    signals allocates nothing. */
	struct Entry
	{
		enum Kind
		{
			kSignal,
			kChanged, ///< its message is the shared one, held by no entry
			kPost
		};
		Entry* previous = nullptr;
		Entry* next = nullptr;
		/** The other pending deferred signals of the same subject, as a
		    ring in the order queued (an entry alone points at itself);
		    unused by posts. A cancel walks the subject's ring instead of
		    the queue. */
		Entry* subjectPrevious = nullptr;
		Entry* subjectNext = nullptr;
		uint64_t sequence = 0;
		Kind kind = kSignal;
		ISubject* subject = nullptr;
		IObserver* observer = nullptr;
		IMessage* message = nullptr;
		int64_t due = 0; ///< 0: the next pass
	};

	/** What the pump needs of an entry once it is back in the pool. */
	struct Taken
	{
		Entry::Kind kind = Entry::kSignal;
		ISubject* subject = nullptr;
		IObserver* observer = nullptr;
		IMessage* message = nullptr;
	};

	/** The deferred signals of one subject, by sequence numbers. Deferred
	    signals are always due, so the pump takes them in the order queued:
	    one queued after the newest it has taken is still pending. An index
	    entry therefore needs no update when its signals are delivered. */
	struct SubjectSignals
	{
		uint64_t lastQueued = 0;    ///< the newest of either kind
		uint64_t changedQueued = 0; ///< the newest "changed"
		/** The entry of lastQueued, on the subject's ring; valid only while
		    that signal is pending (lastQueued above signalsTakenThrough). */
		Entry* newest = nullptr;
	};

	/** What the pumping thread is delivering; subject and observer null between deliveries. */
	struct Delivery
	{
		std::thread::id thread;
		ISubject* subject = nullptr;   ///< of the deferred signal
		IObserver* observer = nullptr; ///< being notified
	};

	/** Entries kept for reuse beyond this many are freed: a burst does not
	    hold its memory for ever. */
	static constexpr int32_t kMaxSpareEntries = 16384;

	std::mutex lock;
	std::condition_variable deliveryEnded;
	PointerMap<ISubject, ObserverList> registrations;
	/** Counts registrations removed: a snapshot of observers taken when it
	    stood at the same count needs no look-up to know they are all still
	    registered. Written under the lock, read without it by signal. */
	std::atomic<uint64_t> removals {0};
	Entry* head = nullptr; ///< the queue, in the order queued
	Entry* tail = nullptr;
	int32_t queued = 0;
	Entry* spare = nullptr; ///< entries for reuse, linked by next
	int32_t spareCount = 0;
	// Indexes of the queue, so that a repeated "changed" and the cancels of
	// an object that has nothing pending cost no walk over the queue.
	// Subjects stay in pendingSignals after their signals are delivered,
	// until they are cancelled or forgotten or the table needs room.
	PointerMap<ISubject, SubjectSignals> pendingSignals;
	uint64_t signalsTakenThrough = 0; ///< the sequence of the newest deferred signal taken
	PointerMap<IObserver, int32_t> pendingPosts;
	uint64_t nextSequence = 1;
	Delivery current;
	int32_t waiting = 0; ///< threads waiting for a delivery to end
	/** The pump's snapshot of a subject's observers, reused from pass to
	    pass; only the pumping thread touches it. */
	std::vector<IObserver*> pumpSnapshot;
	std::atomic<bool> pumping {false};
	std::atomic<Clock> clock {monotonicMilliseconds};

	int64_t now () { return clock.load () (); }

	/** Notifies the subject's observers from a snapshot, skipping those
	    removed meanwhile, each marked as the one being delivered to while
	    its notify runs (with the lock let go). */
	void deliverFromPumpLocked (std::unique_lock<std::mutex>& guard, ISubject* subject, IMessage& message)
	{
		ObserverList* observers = registrations.find (subject);
		if (observers == nullptr)
			return;
		pumpSnapshot.assign (observers->begin (), observers->end ());
		uint64_t removalsAtSnapshot = removals.load (std::memory_order_relaxed);
		for (size_t i = 0; i < pumpSnapshot.size (); i++)
		{
			IObserver* observer = pumpSnapshot[i];
			if (removals.load (std::memory_order_relaxed) != removalsAtSnapshot &&
			    !isRegisteredLocked (subject, observer))
				continue;
			current.observer = observer;
			guard.unlock ();
			observer->notify (subject, message);
			guard.lock ();
			current.observer = nullptr;
			if (waiting > 0)
				deliveryEnded.notify_all ();
		}
	}

	bool isRegisteredLocked (ISubject* subject, IObserver* observer)
	{
		ObserverList* observers = registrations.find (subject);
		if (observers == nullptr)
			return false;
		for (IObserver* o : *observers)
			if (o == observer)
				return true;
		return false;
	}

	/** Blocks, on any thread but the pumping one, while the delivery in
	    progress matches. The pumping thread itself never waits: a receiver
	    that goes away inside its own notify cancels without blocking. */
	template<class Matches>
	void waitWhileDelivering (std::unique_lock<std::mutex>& guard, Matches matches)
	{
		std::thread::id self = std::this_thread::get_id ();
		if (current.thread == self)
			return;
		waiting++;
		deliveryEnded.wait (guard, [&] { return current.thread == std::thread::id () || !matches (current); });
		waiting--;
	}

	/** Makes sure the pool has an entry, before anything else changes: the
	    allocation is the one step that may throw. */
	void reserveEntryLocked ()
	{
		if (spare == nullptr)
			recycleLocked (new Entry);
	}

	/** A pooled entry, filled and appended to the queue; reserveEntryLocked first. */
	Entry* takeSpareLocked (Entry::Kind kind, ISubject* subject, IObserver* observer, IMessage* message, int64_t due)
	{
		Entry* entry = spare;
		spare = entry->next;
		spareCount--;
		entry->kind = kind;
		entry->subject = subject;
		entry->observer = observer;
		entry->message = message;
		entry->due = due;
		appendLocked (entry);
		return entry;
	}

	void recycleLocked (Entry* entry)
	{
		if (spareCount >= kMaxSpareEntries)
		{
			delete entry;
			return;
		}
		entry->previous = nullptr;
		entry->subjectPrevious = entry->subjectNext = nullptr;
		entry->next = spare;
		spare = entry;
		spareCount++;
	}

	void appendLocked (Entry* entry)
	{
		entry->sequence = nextSequence++;
		entry->previous = tail;
		entry->next = nullptr;
		if (tail)
			tail->next = entry;
		else
			head = entry;
		tail = entry;
		queued++;
	}

	/** The entry, just queued, becomes the subject's newest pending signal. */
	void joinSubjectLocked (SubjectSignals& signals, Entry* entry)
	{
		if (signals.lastQueued > signalsTakenThrough && signals.newest)
		{
			Entry* newest = signals.newest;
			entry->subjectPrevious = newest;
			entry->subjectNext = newest->subjectNext;
			newest->subjectNext->subjectPrevious = entry;
			newest->subjectNext = entry;
		}
		else
			entry->subjectPrevious = entry->subjectNext = entry;
		signals.lastQueued = entry->sequence;
		signals.newest = entry;
	}

	/** Takes the entry out of its subject's ring. */
	static void leaveSubjectLocked (Entry* entry)
	{
		if (entry->subjectNext == nullptr)
			return;
		entry->subjectPrevious->subjectNext = entry->subjectNext;
		entry->subjectNext->subjectPrevious = entry->subjectPrevious;
		entry->subjectPrevious = entry->subjectNext = nullptr;
	}

	void enqueue (Entry::Kind kind, ISubject* subject, IObserver* observer, IMessage* message, int64_t due)
	{
		std::lock_guard<std::mutex> guard (lock);
		// Whatever may allocate comes first, so that a failure leaves the
		// queue and its indexes as they were.
		reserveEntryLocked ();
		if (kind == Entry::kPost)
		{
			int32_t& count = pendingPosts[observer];
			takeSpareLocked (kind, subject, observer, message, due);
			count++;
		}
		else
		{
			SubjectSignals& signals = signalsOfLocked (subject);
			joinSubjectLocked (signals, takeSpareLocked (kind, subject, observer, message, due));
		}
	}

	/** Unlinks one entry, keeps the indexes in step and puts it back in the
	    pool; answers the entry that followed it. */
	Entry* unlinkLocked (Entry* entry)
	{
		if (entry->kind == Entry::kPost)
		{
			int32_t* count = pendingPosts.find (entry->observer);
			if (count && --*count <= 0)
				pendingPosts.erase (entry->observer);
		}
		Entry* following = entry->next;
		if (entry->previous)
			entry->previous->next = following;
		else
			head = following;
		if (following)
			following->previous = entry->previous;
		else
			tail = entry->previous;
		queued--;
		recycleLocked (entry);
		return following;
	}

	/** Unlinks the first entry queued before the pass began that is due, and
	    marks it as the delivery in progress. */
	bool takeDueLocked (uint64_t limit, int64_t passTime, Taken& taken)
	{
		for (Entry* entry = head; entry; entry = entry->next)
		{
			if (entry->sequence >= limit)
				break; // queued in order: everything after is newer still
			if (entry->due <= passTime)
			{
				if (entry->kind != Entry::kPost)
				{
					// The oldest of its subject: its index entry keeps
					// pointing at the newest, or at none that counts.
					leaveSubjectLocked (entry);
					signalsTakenThrough = entry->sequence;
				}
				taken.kind = entry->kind;
				taken.subject = entry->subject;
				taken.observer = entry->observer;
				taken.message = entry->message;
				unlinkLocked (entry);
				current.thread = std::this_thread::get_id ();
				current.subject = taken.kind == Entry::kPost ? nullptr : taken.subject;
				current.observer = taken.kind == Entry::kPost ? taken.observer : nullptr;
				return true;
			}
		}
		return false;
	}

	/** The subject's pending deferred signals, after a delivery of one of
	    them in progress on another thread has ended; with forget, its
	    registrations as well. */
	void dropSignals (ISubject* subject, bool forget)
	{
		if (subject == nullptr)
			return;
		std::vector<IMessage*> dropped;
		{
			std::unique_lock<std::mutex> guard (lock);
			waitWhileDelivering (guard, [subject] (const Delivery& d) { return d.subject == subject; });
			if (forget && registrations.erase (subject))
				removals.fetch_add (1);
			if (const SubjectSignals* signals = pendingSignals.find (subject))
			{
				// Only the subject's own entries are visited, however long the queue.
				if (signals->lastQueued > signalsTakenThrough)
				{
					Entry* entry = signals->newest;
					for (;;)
					{
						Entry* following = entry->subjectNext;
						bool last = following == entry;
						if (!last)
							leaveSubjectLocked (entry);
						dropLocked (dropped, entry);
						if (last)
							break;
						entry = following;
					}
				}
				pendingSignals.erase (subject);
			}
		}
		releaseAll (dropped);
	}

	/** Unlinks the entry; the message it holds goes to dropped. Answers the entry that followed. */
	Entry* dropLocked (std::vector<IMessage*>& dropped, Entry* entry)
	{
		if (entry->kind != Entry::kChanged)
			dropped.push_back (entry->message);
		return unlinkLocked (entry);
	}

	/** The subject's index entry, made when absent. When the table is about
	    to grow, subjects with nothing pending leave it first; it grows
	    anyway unless that left it at most a quarter full, so that such
	    sweeps stay rare and a steady set of subjects allocates nothing. */
	SubjectSignals& signalsOfLocked (ISubject* subject)
	{
		if (pendingSignals.isFull ())
		{
			uint64_t taken = signalsTakenThrough;
			pendingSignals.eraseIf ([taken] (const SubjectSignals& s) { return s.lastQueued <= taken; });
			if (pendingSignals.size () * 4 > pendingSignals.capacity ())
				pendingSignals.grow ();
		}
		return pendingSignals[subject];
	}

	/** Outside the lock: a message may hold the last reference of an object
	    whose destructor cancels its own signals. */
	static void releaseAll (const std::vector<IMessage*>& messages)
	{
		for (IMessage* message : messages)
			message->release ();
	}
};

} // namespace

ISignalHandler* GetSignalHandler ()
{
	// Made on first use and never destroyed: objects released late at exit
	// still reach it.
	static SignalHandler* handler = new SignalHandler;
	return handler;
}
