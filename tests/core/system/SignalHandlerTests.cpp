#include "core/object/Message.h"
#include "core/object/Object.h"
#include "platform/system/AtomTable.h"
#include "platform/system/SignalHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

std::atomic<int64_t> fakeNow {0};

int64_t readFakeClock ()
{
	return fakeNow.load ();
}

/** An observer that records the ids it receives and may run a step on each. */
class Recorder: public Object
{
public:
	std::vector<std::string> received;
	std::vector<ISubject*> subjects;
	std::function<void ()> onNotify;
	std::thread::id thread;

	void notify (ISubject* subject, IMessage& message) override
	{
		received.push_back (message.getID ().str ());
		subjects.push_back (subject);
		thread = std::this_thread::get_id ();
		if (onNotify)
			onNotify ();
	}
};

using Ids = std::vector<std::string>;

class SignalHandler: public ::testing::Test
{
protected:
	ISignalHandler* handler = GetSignalHandler ();

	void SetUp () override
	{
		handler->processPending ();
		fakeNow = 1000;
		handler->setClock (readFakeClock);
	}
	void TearDown () override
	{
		handler->processPending ();
		handler->setClock (nullptr);
	}
};

} // namespace

TEST_F (SignalHandler, SignalsReachEveryObserverAtOnceDeferredOnesAtTheNextPass)
{
	AutoPtr<Object> subject (new Object);
	AutoPtr<Recorder> a (new Recorder);
	AutoPtr<Recorder> b (new Recorder);
	subject->addObserver (a->asObserver ());
	subject->addObserver (b->asObserver ());
	EXPECT_EQ (handler->countObservers (subject->asSubject ()), 2);

	Message now ("now");
	subject->signal (now);
	EXPECT_EQ (a->received, (Ids {"now"}));
	EXPECT_EQ (b->subjects, (std::vector<ISubject*> {subject->asSubject ()}));

	subject->deferSignal (new Message ("later"));
	subject->signalChanged ();
	subject->signalChanged (); // one "changed" while one is pending
	EXPECT_EQ (a->received.size (), 1u);
	EXPECT_EQ (handler->processPending (), 2);
	EXPECT_EQ (a->received, (Ids {"now", "later", "changed"}));
	EXPECT_EQ (b->received, (Ids {"now", "later", "changed"}));

	subject->removeObserver (a->asObserver ());
	subject->removeObserver (b->asObserver ());
	EXPECT_EQ (handler->countObservers (subject->asSubject ()), 0);
}

TEST_F (SignalHandler, DelaysCountOnTheClockZeroAndMinusOneMeanTheNextPass)
{
	AutoPtr<Recorder> observer (new Recorder);
	(new Message ("1000"))->post (observer->asObserver (), 1000);
	(new Message ("zero"))->post (observer->asObserver (), 0);
	(new Message ("minus"))->post (observer->asObserver (), -1);

	handler->processPending ();
	EXPECT_EQ (observer->received, (Ids {"zero", "minus"}));
	EXPECT_EQ (observer->subjects, (std::vector<ISubject*> {nullptr, nullptr}));

	fakeNow += 999;
	EXPECT_EQ (handler->processPending (), 0);
	fakeNow += 1;
	EXPECT_EQ (handler->processPending (), 1);
	EXPECT_EQ (observer->received, (Ids {"zero", "minus", "1000"}));
}

TEST_F (SignalHandler, APostMadeDuringDeliveryWaitsForTheNextPass)
{
	AutoPtr<Recorder> observer (new Recorder);
	observer->onNotify = [&] {
		if (observer->received.size () == 1)
			(new Message ("again"))->post (observer->asObserver (), -1);
	};
	(new Message ("first"))->post (observer->asObserver (), 0);
	EXPECT_EQ (handler->processPending (), 1);
	EXPECT_EQ (handler->processPending (), 1);
	EXPECT_EQ (observer->received, (Ids {"first", "again"}));
}

TEST_F (SignalHandler, CancelDropsBothKindsAndReleasesTheMessages)
{
	AutoPtr<Recorder> object (new Recorder);
	AutoPtr<Recorder> watcher (new Recorder);
	object->addObserver (watcher->asObserver ());
	auto* deferred = new Message ("deferred");
	auto* posted = new Message ("posted");
	deferred->retain ();
	posted->retain ();
	object->deferSignal (deferred);
	posted->post (object->asObserver (), 10);
	object->signalChanged ();
	EXPECT_EQ (handler->countPending (), 3);

	object->cancelSignals ();
	EXPECT_EQ (handler->countPending (), 0);
	EXPECT_EQ (deferred->getRefCount (), 1);
	EXPECT_EQ (posted->getRefCount (), 1);
	fakeNow += 10;
	EXPECT_EQ (handler->processPending (), 0);
	EXPECT_TRUE (object->received.empty ());
	EXPECT_TRUE (watcher->received.empty ());
	deferred->release ();
	posted->release ();
	object->removeObserver (watcher->asObserver ());
}

TEST_F (SignalHandler, AnObserverRemovedDuringDeliveryIsNotCalledAfter)
{
	AutoPtr<Object> subject (new Object);
	AutoPtr<Recorder> first (new Recorder);
	AutoPtr<Recorder> second (new Recorder);
	AutoPtr<Recorder> added (new Recorder);
	first->onNotify = [&] {
		subject->removeObserver (second->asObserver ());
		subject->addObserver (added->asObserver ());
	};
	subject->addObserver (first->asObserver ());
	subject->addObserver (second->asObserver ());

	Message message ("m");
	subject->signal (message);
	EXPECT_EQ (first->received.size (), 1u);
	EXPECT_TRUE (second->received.empty ());
	EXPECT_TRUE (added->received.empty ()); // not in the snapshot
	subject->removeObserver (first->asObserver ());
	subject->removeObserver (added->asObserver ());
}

TEST_F (SignalHandler, APostFromAnotherThreadArrivesThroughTheMainThreadPump)
{
	AutoPtr<Recorder> observer (new Recorder);
	std::thread worker ([&] {
		for (int i = 0; i < 100; i++)
			(new Message ("work", Variant (int64_t (i))))->post (observer->asObserver (), -1);
	});
	worker.join ();
	EXPECT_TRUE (observer->received.empty ());
	EXPECT_EQ (handler->processPending (), 100);
	EXPECT_EQ (observer->received.size (), 100u);
	EXPECT_EQ (observer->thread, std::this_thread::get_id ());
}

TEST_F (SignalHandler, PostsAndSignalsRaceWithThePumpSafely)
{
	AutoPtr<Recorder> observer (new Recorder);
	AutoPtr<Object> subject (new Object);
	subject->addObserver (observer->asObserver ());
	std::atomic<bool> stop {false};
	std::thread worker ([&] {
		for (int i = 0; i < 500; i++)
		{
			(new Message ("post"))->post (observer->asObserver (), 0);
			subject->deferSignal (new Message ("deferred"));
		}
		stop = true;
	});
	size_t delivered = 0;
	while (!stop.load ())
		delivered += size_t (handler->processPending ());
	worker.join ();
	delivered += size_t (handler->processPending ());
	EXPECT_EQ (delivered, 1000u);
	EXPECT_EQ (observer->received.size (), 1000u);
	subject->removeObserver (observer->asObserver ());
}

TEST_F (SignalHandler, NamedPostsGoToTheChannelSubject)
{
	AutoPtr<Recorder> listener (new Recorder);
	AutoPtr<IUnknown> atom (GetAtomTable ()->getAtom ("Test.Channel"));
	ASSERT_NE (atom.get (), nullptr);
	addObserverTo (atom, listener->asObserver ());
	(new Message ("news"))->post (CString ("Test.Channel"));
	handler->processPending ();
	EXPECT_EQ (listener->received, (Ids {"news"}));
	removeObserverFrom (atom, listener->asObserver ());

	GetAtomTable ()->setRefusing (true);
	auto* unheard = new Message ("unheard");
	unheard->retain ();
	unheard->post (CString ("Test.Other"));
	GetAtomTable ()->setRefusing (false);
	EXPECT_EQ (unheard->getRefCount (), 1); // released, not queued
	unheard->release ();
}

TEST_F (SignalHandler, AChangedStaysOnePerSubjectWhilePendingInTheOrderQueued)
{
	AutoPtr<Object> a (new Object);
	AutoPtr<Object> b (new Object);
	AutoPtr<Recorder> watcher (new Recorder);
	a->addObserver (watcher->asObserver ());
	b->addObserver (watcher->asObserver ());

	a->signalChanged ();
	b->deferSignal (new Message ("b1"));
	a->signalChanged (); // still pending: nothing new
	b->signalChanged ();
	a->cancelSignals (); // the pending one goes, so the next is queued anew, last
	a->signalChanged ();
	EXPECT_EQ (handler->countPending (), 3);

	// A "changed" raised while the pending one is delivered waits for the next pass.
	watcher->onNotify = [&] {
		if (watcher->subjects.back () == a->asSubject () && watcher->received.size () == 3)
			a->signalChanged ();
	};
	EXPECT_EQ (handler->processPending (), 3);
	EXPECT_EQ (watcher->received, (Ids {"b1", "changed", "changed"}));
	EXPECT_EQ (watcher->subjects, (std::vector<ISubject*> {b->asSubject (), b->asSubject (), a->asSubject ()}));
	EXPECT_EQ (handler->processPending (), 1);
	EXPECT_EQ (watcher->subjects.back (), a->asSubject ());
	EXPECT_EQ (handler->countPending (), 0);
	a->removeObserver (watcher->asObserver ());
	b->removeObserver (watcher->asObserver ());
}

TEST_F (SignalHandler, ADeadSubjectTakesItsObserversAndSignalsAlong)
{
	AutoPtr<Recorder> watcher (new Recorder);
	auto* subject = new Object;
	subject->addObserver (watcher->asObserver ());
	subject->addObserver (watcher->asObserver ());
	subject->deferSignal (new Message ("late"));
	subject->signalChanged ();
	ISubject* address = subject->asSubject ();
	subject->release ();
	EXPECT_EQ (handler->countObservers (address), 0);
	EXPECT_EQ (handler->countPending (), 0);
	EXPECT_EQ (handler->processPending (), 0);

	// New objects, some at the dead one's address as the allocator reuses it,
	// start without observers.
	std::vector<AutoPtr<Object>> successors;
	Message hello ("hello");
	for (int i = 0; i < 50; i++)
	{
		successors.emplace_back (new Object);
		EXPECT_EQ (handler->countObservers (successors.back ()->asSubject ()), 0);
		successors.back ()->signal (hello);
	}
	EXPECT_TRUE (watcher->received.empty ());
}

namespace {

/** What one round of the race below shares between the two threads. The
    hand-offs block, so that a loaded machine only slows them down. */
struct Race
{
	std::mutex lock;
	std::condition_variable changed;
	bool delivering = false;
	bool releasing = false;
	bool delivered = false;
	bool destroyedAfterDelivery = false;
	int destroyed = 0;
	/** In some rounds the delivery waits a little for the destructor to end
	    too early, which a cancel that does not wait would do. */
	bool lingering = false;

	void set (bool Race::*flag)
	{
		{
			std::lock_guard<std::mutex> guard (lock);
			this->*flag = true;
		}
		changed.notify_all ();
	}
};

/** An object that cancels its signals and posts as it goes; as an observer
    it keeps writing to itself after its release has reached the destructor. */
class Departing: public Object
{
public:
	explicit Departing (Race& race)
	: race (race)
	{}
	~Departing () override
	{
		race.set (&Race::releasing);
		cancelSignals ();
		{
			std::lock_guard<std::mutex> guard (race.lock);
			race.destroyedAfterDelivery = race.delivered;
			race.destroyed++;
		}
		race.changed.notify_all ();
	}
	void notify (ISubject*, IMessage&) override { busyDelivery (race, writes); }

	/** Announces the delivery, waits until the last reference is being
	    released on the other thread (the destructor has begun), then goes on
	    writing before it returns. */
	static void busyDelivery (Race& race, std::atomic<int64_t>& writes)
	{
		race.set (&Race::delivering);
		{
			std::unique_lock<std::mutex> guard (race.lock);
			race.changed.wait (guard, [&] { return race.releasing; });
			if (race.lingering)
				race.changed.wait_for (guard, std::chrono::milliseconds (2), [&] { return race.destroyed > 0; });
		}
		for (int i = 0; i < 100; i++)
			writes++;
		race.set (&Race::delivered);
	}

	Race& race;
	std::atomic<int64_t> writes {0};
};

/** Observes a departing subject with the same busy delivery. */
class BusyWatcher: public Object
{
public:
	Race* race = nullptr;
	std::atomic<int64_t> writes {0};
	void notify (ISubject*, IMessage&) override { Departing::busyDelivery (*race, writes); }
};

} // namespace

TEST_F (SignalHandler, ReleasingOnAnotherThreadWaitsForADeliveryInProgress)
{
	// A worker releases the last reference while the pump delivers to the
	// object (a post to it) or for it (its deferred signal): the destructor's
	// cancel must wait until that delivery has returned.
	// The hand-offs put the release inside the delivery in every round, so a
	// few hundred rounds cover what the timing varies.
	AutoPtr<BusyWatcher> watcher (new BusyWatcher);
	for (bool asSubject : {false, true})
		for (int round = 0; round < 200; round++)
		{
			Race race;
			race.lingering = round % 20 == 0;
			watcher->race = &race;
			auto* departing = new Departing (race);
			if (asSubject)
			{
				departing->addObserver (watcher->asObserver ());
				departing->deferSignal (new Message ("news"));
			}
			else
				(new Message ("work"))->post (departing->asObserver (), -1);

			std::thread worker ([&] {
				{
					std::unique_lock<std::mutex> guard (race.lock);
					race.changed.wait (guard, [&] { return race.delivering; });
				}
				departing->release ();
			});
			int32_t count = handler->processPending ();
			worker.join ();
			ASSERT_EQ (count, 1) << "round " << round;
			ASSERT_EQ (race.destroyed, 1);
			ASSERT_TRUE (race.destroyedAfterDelivery) << (asSubject ? "subject" : "receiver") << " round " << round;
		}
	EXPECT_EQ (handler->countPending (), 0);
}

TEST_F (SignalHandler, AReceiverReleasedInsideItsOwnDeliveryCancelsWithoutWaiting)
{
	// On the pumping thread the cancel must not wait for the delivery it runs in.
	class SelfReleasing: public Recorder
	{
	public:
		bool* gone;
		explicit SelfReleasing (bool* gone)
		: gone (gone)
		{}
		~SelfReleasing () override
		{
			cancelSignals ();
			*gone = true;
		}
	};
	bool gone = false;
	auto* receiver = new SelfReleasing (&gone);
	receiver->onNotify = [receiver] { receiver->release (); };
	(new Message ("first"))->post (receiver->asObserver (), -1);
	(new Message ("second"))->post (receiver->asObserver (), -1);
	EXPECT_EQ (handler->processPending (), 1);
	EXPECT_TRUE (gone);
	EXPECT_EQ (handler->countPending (), 0);
}

namespace {

std::atomic<int> liveMessages {0};

/** A message that counts the instances alive, to find leaks and double releases. */
class CountedMessage: public Message
{
public:
	explicit CountedMessage (const std::string& id)
	: Message (CString (id.c_str ()))
	{
		liveMessages++;
	}
	~CountedMessage () override { liveMessages--; }
};

/** Writes "<name>:<subject index or p>:<id>" to a shared log on each notify. */
class LoggingObserver: public Object
{
public:
	std::string name;
	std::vector<std::string>* log = nullptr;
	const std::vector<AutoPtr<Object>>* subjects = nullptr;

	void notify (ISubject* subject, IMessage& message) override
	{
		std::string from = "p";
		for (size_t i = 0; i < subjects->size (); i++)
			if ((*subjects)[i]->asSubject () == subject)
				from = std::to_string (i);
		log->push_back (name + ":" + from + ":" + message.getID ().str ());
	}
};

} // namespace

TEST_F (SignalHandler, ARandomMixOfSignalsPostsAndCancelsMatchesASimpleQueue)
{
	// The handler against a plain list of what should be pending, over many
	// subjects and observers, so that its pooled entries and its indexes
	// grow, shrink and are reused in every order.
	struct Pending
	{
		bool post;
		size_t target; ///< subject index, or observer index for a post
		std::string id;
		int64_t due;
	};
	constexpr size_t kSubjects = 40;
	constexpr size_t kObservers = 12;
	std::vector<AutoPtr<Object>> subjects;
	std::vector<AutoPtr<LoggingObserver>> observers;
	std::vector<std::vector<size_t>> watching (kSubjects); ///< observers of each subject, as registered
	std::vector<std::string> log;
	for (size_t i = 0; i < kSubjects; i++)
		subjects.emplace_back (new Object);
	for (size_t i = 0; i < kObservers; i++)
	{
		observers.emplace_back (new LoggingObserver);
		observers.back ()->name = "o" + std::to_string (i);
		observers.back ()->log = &log;
		observers.back ()->subjects = &subjects;
	}

	std::vector<Pending> model;
	std::vector<std::string> expected;
	std::mt19937 random (38);
	auto pick = [&] (size_t n) { return size_t (random () % n); };
	int made = 0;
	for (int step = 0; step < 20000; step++)
	{
		size_t s = pick (kSubjects);
		size_t o = pick (kObservers);
		switch (pick (10))
		{
		case 0:
			subjects[s]->addObserver (observers[o]->asObserver ());
			watching[s].push_back (o);
			break;
		case 1:
			if (!watching[s].empty ())
			{
				// The first registration of the observer goes.
				size_t gone = watching[s][pick (watching[s].size ())];
				subjects[s]->removeObserver (observers[gone]->asObserver ());
				watching[s].erase (std::find (watching[s].begin (), watching[s].end (), gone));
			}
			break;
		case 2:
		case 3:
			subjects[s]->signalChanged ();
			if (std::none_of (model.begin (), model.end (),
			                  [&] (const Pending& p) { return !p.post && p.target == s && p.id == "changed"; }))
				model.push_back ({false, s, "changed", 0});
			break;
		case 4:
		{
			std::string id = "d" + std::to_string (made++);
			subjects[s]->deferSignal (new CountedMessage (id));
			model.push_back ({false, s, id, 0});
			break;
		}
		case 5:
		{
			std::string id = "p" + std::to_string (made++);
			int32_t delay = int32_t (pick (3)) * 5 - 1; // -1, 4 or 9
			(new CountedMessage (id))->post (observers[o]->asObserver (), delay);
			model.push_back ({true, o, id, delay > 0 ? fakeNow.load () + delay : 0});
			break;
		}
		case 6:
			subjects[s]->cancelSignals ();
			std::erase_if (model, [&] (const Pending& p) { return !p.post && p.target == s; });
			break;
		case 7:
			GetSignalHandler ()->cancelMessages (observers[o]->asObserver ());
			std::erase_if (model, [&] (const Pending& p) { return p.post && p.target == o; });
			break;
		case 8:
			fakeNow += int64_t (pick (4));
			break;
		default:
		{
			int64_t passTime = fakeNow.load ();
			int32_t due = 0;
			for (auto it = model.begin (); it != model.end ();)
				if (it->due <= passTime)
				{
					if (it->post)
						expected.push_back (observers[it->target]->name + ":p:" + it->id);
					else
						for (size_t w : watching[it->target])
							expected.push_back (observers[w]->name + ":" + std::to_string (it->target) + ":" + it->id);
					it = model.erase (it);
					due++;
				}
				else
					++it;
			ASSERT_EQ (handler->processPending (), due) << "step " << step;
			ASSERT_EQ (log, expected) << "step " << step;
		}
		}
		ASSERT_EQ (handler->countPending (), int32_t (model.size ())) << "step " << step;
	}

	for (size_t o = 0; o < kObservers; o++)
		GetSignalHandler ()->cancelMessages (observers[o]->asObserver ());
	for (size_t s = 0; s < kSubjects; s++)
	{
		subjects[s]->cancelSignals ();
		for (size_t w : watching[s])
			subjects[s]->removeObserver (observers[w]->asObserver ());
		EXPECT_EQ (handler->countObservers (subjects[s]->asSubject ()), 0);
	}
	EXPECT_EQ (handler->countPending (), 0);
	EXPECT_EQ (liveMessages.load (), 0);
}

TEST_F (SignalHandler, AChangedMessageKeptByAReceiverStaysReadable)
{
	// Every "changed" is the same immutable message: one kept past its
	// delivery must still read as it did, whatever is delivered later.
	class Keeper: public Object
	{
	public:
		IMessage* kept = nullptr;
		void notify (ISubject*, IMessage& message) override
		{
			if (kept == nullptr)
			{
				message.retain ();
				kept = &message;
			}
		}
	};
	AutoPtr<Object> subject (new Object);
	AutoPtr<Keeper> keeper (new Keeper);
	subject->addObserver (keeper->asObserver ());
	for (int i = 0; i < 3; i++)
	{
		subject->signalChanged ();
		handler->processPending ();
	}
	ASSERT_NE (keeper->kept, nullptr);
	EXPECT_EQ (std::string (keeper->kept->getID ().str ()), "changed");
	EXPECT_EQ (keeper->kept->getArgCount (), 0);
	keeper->kept->release ();
	subject->removeObserver (keeper->asObserver ());
}
