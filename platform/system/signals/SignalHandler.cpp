#include "platform/system/SignalHandler.h"
#include "platform/system/AtomTable.h"
#include "base/SingleInterfaceObject.h"

#include "core/values/CString.h"
#include "core/values/Variant.h"
#include "text/strings/StringExports.h"

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <list>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

int64_t monotonicMilliseconds ()
{
	timespec now {};
	clock_gettime (CLOCK_MONOTONIC, &now);
	return int64_t (now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

/** The message of signalChanged: the id "changed" and no arguments. */
class ChangedMessage final: public SingleInterfaceObject<IMessage>
{
public:
	const CString& getID () const override
	{
		const CString* id = GetConstantCString ("changed");
		return id ? *id : CString::kEmpty;
	}
	int32_t getArgCount () const override { return 0; }
	const Variant& getArg (int32_t) const override
	{
		static const Variant kVoid;
		return kVoid;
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
		auto found = registrations.find (subject);
		if (found == registrations.end ())
			return;
		std::vector<IObserver*>& observers = found->second;
		for (auto it = observers.begin (); it != observers.end (); ++it)
			if (*it == observer)
			{
				observers.erase (it);
				break;
			}
		if (observers.empty ())
			registrations.erase (found);
	}

	void signal (ISubject* subject, IMessage& message) override { deliverSignal (subject, message, false); }

	void deferSignal (ISubject* subject, IMessage* message) override
	{
		if (message == nullptr)
			return;
		if (subject == nullptr)
		{
			message->release ();
			return;
		}
		enqueue ({0, Entry::kSignal, subject, nullptr, message, 0});
	}

	void signalChanged (ISubject* subject) override
	{
		if (subject == nullptr)
			return;
		std::lock_guard<std::mutex> guard (lock);
		// One look-up serves the test and the enqueue.
		SubjectSignals& signals = pendingSignals[subject];
		if (signals.hasChanged)
			return;
		enqueueLocked ({0, Entry::kChanged, subject, nullptr, new ChangedMessage, 0}, &signals);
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
		enqueue ({0, Entry::kPost, nullptr, observer, message, due});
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
			auto found = pendingPosts.find (observer);
			if (found != pendingPosts.end ())
				dropLocked (dropped, found->second,
				            [observer] (const Entry& e) { return e.kind == Entry::kPost && e.observer == observer; });
		}
		releaseAll (dropped);
	}

	int32_t processPending () override
	{
		bool expected = false;
		if (!pumping.compare_exchange_strong (expected, true))
			return 0;
		uint64_t limit;
		{
			std::lock_guard<std::mutex> guard (lock);
			limit = nextSequence;
		}
		int64_t passTime = now ();
		int32_t delivered = 0;
		for (;;)
		{
			Entry entry;
			if (!takeDue (limit, passTime, entry))
				break;
			if (entry.kind == Entry::kPost)
				entry.observer->notify (nullptr, *entry.message);
			else
				deliverSignal (entry.subject, *entry.message, true);
			endDelivery ();
			// Released after the delivery has ended: the message may hold the
			// last reference of an object whose destructor cancels.
			entry.message->release ();
			delivered++;
		}
		pumping = false;
		return delivered;
	}

	void setClock (Clock newClock) override { clock.store (newClock ? newClock : monotonicMilliseconds); }

	int32_t countObservers (ISubject* subject) override
	{
		std::lock_guard<std::mutex> guard (lock);
		auto found = registrations.find (subject);
		return found == registrations.end () ? 0 : int32_t (found->second.size ());
	}

	int32_t countPending () override
	{
		std::lock_guard<std::mutex> guard (lock);
		return int32_t (queue.size ());
	}

private:
	struct Entry
	{
		enum Kind
		{
			kSignal,
			kChanged,
			kPost
		};
		uint64_t sequence = 0;
		Kind kind = kSignal;
		ISubject* subject = nullptr;
		IObserver* observer = nullptr;
		IMessage* message = nullptr;
		int64_t due = 0; ///< 0: the next pass
	};
	using Queue = std::list<Entry>;

	/** The pending deferred signals of one subject. */
	struct SubjectSignals
	{
		int32_t count = 0; ///< entries of both kinds in the queue
		bool hasChanged = false;
		Queue::iterator changed; ///< the pending "changed", when hasChanged
	};

	/** What the pumping thread is delivering; subject and observer null between deliveries. */
	struct Delivery
	{
		std::thread::id thread;
		ISubject* subject = nullptr;   ///< of the deferred signal
		IObserver* observer = nullptr; ///< being notified
	};

	std::mutex lock;
	std::condition_variable deliveryEnded;
	std::unordered_map<ISubject*, std::vector<IObserver*>> registrations;
	Queue queue; ///< in the order queued
	// Indexes of the queue, so that a repeated "changed" and the cancels of
	// an object that has nothing pending cost no walk over the queue.
	std::unordered_map<ISubject*, SubjectSignals> pendingSignals;
	std::unordered_map<IObserver*, int32_t> pendingPosts;
	uint64_t nextSequence = 1;
	Delivery current;
	int32_t waiting = 0; ///< threads waiting for a delivery to end
	std::atomic<bool> pumping {false};
	std::atomic<Clock> clock {monotonicMilliseconds};

	int64_t now () { return clock.load () (); }

	/** Notifies the subject's observers from a snapshot, skipping those
	    removed meanwhile. From the pump, each observer is marked as the one
	    being delivered to while its notify runs. */
	void deliverSignal (ISubject* subject, IMessage& message, bool fromPump)
	{
		if (subject == nullptr)
			return;
		std::vector<IObserver*> snapshot;
		{
			std::lock_guard<std::mutex> guard (lock);
			auto found = registrations.find (subject);
			if (found == registrations.end ())
				return;
			snapshot = found->second;
		}
		for (IObserver* observer : snapshot)
		{
			{
				std::lock_guard<std::mutex> guard (lock);
				if (!isRegisteredLocked (subject, observer))
					continue;
				if (fromPump)
					current.observer = observer;
			}
			observer->notify (subject, message);
			if (fromPump)
			{
				std::lock_guard<std::mutex> guard (lock);
				current.observer = nullptr;
				if (waiting > 0)
					deliveryEnded.notify_all ();
			}
		}
	}

	bool isRegisteredLocked (ISubject* subject, IObserver* observer)
	{
		auto found = registrations.find (subject);
		if (found == registrations.end ())
			return false;
		for (IObserver* o : found->second)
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

	void endDelivery ()
	{
		std::lock_guard<std::mutex> guard (lock);
		current = Delivery ();
		if (waiting > 0)
			deliveryEnded.notify_all ();
	}

	void enqueue (const Entry& entry)
	{
		std::lock_guard<std::mutex> guard (lock);
		enqueueLocked (entry);
	}

	/** Appends; known, when given, is the subject's index entry. */
	void enqueueLocked (Entry entry, SubjectSignals* known = nullptr)
	{
		entry.sequence = nextSequence++;
		auto added = queue.insert (queue.end (), entry);
		if (entry.kind == Entry::kPost)
			pendingPosts[entry.observer]++;
		else
		{
			SubjectSignals& signals = known ? *known : pendingSignals[entry.subject];
			signals.count++;
			if (entry.kind == Entry::kChanged)
			{
				signals.hasChanged = true;
				signals.changed = added;
			}
		}
	}

	/** Unlinks one entry and keeps the indexes in step. */
	Queue::iterator unlinkLocked (Queue::iterator it)
	{
		if (it->kind == Entry::kPost)
		{
			auto found = pendingPosts.find (it->observer);
			if (found != pendingPosts.end () && --found->second <= 0)
				pendingPosts.erase (found);
		}
		else
		{
			auto found = pendingSignals.find (it->subject);
			if (found != pendingSignals.end ())
			{
				if (found->second.hasChanged && found->second.changed == it)
					found->second.hasChanged = false;
				if (--found->second.count <= 0)
					pendingSignals.erase (found);
			}
		}
		return queue.erase (it);
	}

	/** Unlinks the first entry queued before the pass began that is due, and
	    marks it as the delivery in progress. */
	bool takeDue (uint64_t limit, int64_t passTime, Entry& taken)
	{
		std::lock_guard<std::mutex> guard (lock);
		for (auto it = queue.begin (); it != queue.end (); ++it)
		{
			if (it->sequence >= limit)
				break; // queued in order: everything after is newer still
			if (it->due <= passTime)
			{
				taken = *it;
				unlinkLocked (it);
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
			if (forget)
				registrations.erase (subject);
			auto found = pendingSignals.find (subject);
			if (found != pendingSignals.end ())
				dropLocked (dropped, found->second.count,
				            [subject] (const Entry& e) { return e.kind != Entry::kPost && e.subject == subject; });
		}
		releaseAll (dropped);
	}

	/** Unlinks up to count matching entries; their messages go to dropped. */
	template<class Predicate>
	void dropLocked (std::vector<IMessage*>& dropped, int32_t count, Predicate matches)
	{
		// The count lives in an index entry that unlinking may erase: copy it.
		for (auto it = queue.begin (); count > 0 && it != queue.end ();)
			if (matches (*it))
			{
				dropped.push_back (it->message);
				it = unlinkLocked (it);
				count--;
			}
			else
				++it;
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
