#include "platform/system/SignalHandler.h"
#include "platform/system/AtomTable.h"
#include "base/SingleInterfaceObject.h"

#include "core/values/CString.h"
#include "core/values/Variant.h"
#include "text/strings/StringExports.h"

#include <atomic>
#include <ctime>
#include <list>
#include <mutex>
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

	void signal (ISubject* subject, IMessage& message) override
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
			if (isRegistered (subject, observer))
				observer->notify (subject, message);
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
		enqueue ({0, Entry::kSignal, subject, nullptr, message, 0});
	}

	void signalChanged (ISubject* subject) override
	{
		if (subject == nullptr)
			return;
		std::lock_guard<std::mutex> guard (lock);
		for (const Entry& entry : queue)
			if (entry.kind == Entry::kChanged && entry.subject == subject)
				return;
		enqueueLocked ({0, Entry::kChanged, subject, nullptr, new ChangedMessage, 0});
	}

	void cancelSignals (ISubject* subject) override
	{
		dropWhere ([subject] (const Entry& e) { return e.kind != Entry::kPost && e.subject == subject; });
	}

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
		dropWhere ([observer] (const Entry& e) { return e.kind == Entry::kPost && e.observer == observer; });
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
				signal (entry.subject, *entry.message);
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

	std::mutex lock;
	std::unordered_map<ISubject*, std::vector<IObserver*>> registrations;
	std::list<Entry> queue; ///< in the order queued
	uint64_t nextSequence = 1;
	std::atomic<bool> pumping {false};
	std::atomic<Clock> clock {monotonicMilliseconds};

	int64_t now () { return clock.load () (); }

	bool isRegistered (ISubject* subject, IObserver* observer)
	{
		std::lock_guard<std::mutex> guard (lock);
		auto found = registrations.find (subject);
		if (found == registrations.end ())
			return false;
		for (IObserver* o : found->second)
			if (o == observer)
				return true;
		return false;
	}

	void enqueue (const Entry& entry)
	{
		std::lock_guard<std::mutex> guard (lock);
		enqueueLocked (entry);
	}

	void enqueueLocked (Entry entry)
	{
		entry.sequence = nextSequence++;
		queue.push_back (entry);
	}

	/** Unlinks the first entry queued before the pass began that is due. */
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
				queue.erase (it);
				return true;
			}
		}
		return false;
	}

	template<class Predicate>
	void dropWhere (Predicate matches)
	{
		std::vector<IMessage*> dropped;
		{
			std::lock_guard<std::mutex> guard (lock);
			for (auto it = queue.begin (); it != queue.end ();)
				if (matches (*it))
				{
					dropped.push_back (it->message);
					it = queue.erase (it);
				}
				else
					++it;
		}
		// Released outside the lock: a message may hold the last reference of
		// an object whose destructor cancels its own signals.
		for (IMessage* message : dropped)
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
