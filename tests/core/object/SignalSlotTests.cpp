/*
 * Tests the helpers that connect observers to subjects: a sink and a source that meet on a named
 * channel, slots that bind a member function to a subject, and two observers that follow another
 * object's activation. The tests send messages, compare what was received, and ask the shared
 * signal handler how many observers a subject still has. That count shows whether disabling,
 * removal or destruction really ended a connection. The handler and the atom table are shared
 * between tests, so the test that makes the table refuse switches that off again.
 */
#include "core/object/ActivationObservers.h"
#include "core/object/Message.h"
#include "core/object/SignalChannels.h"
#include "core/object/SignalSlot.h"
#include "platform/system/AtomTable.h"
#include "platform/system/SignalHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A slot target that is no observer itself: MemberSlot calls its member function.
struct Handler
{
	std::vector<std::string> handled;
	void onMessage (IMessage& message) { handled.push_back (message.getID ().str ()); }
};

class Recorder: public Object
{
public:
	std::vector<std::string> received;
	void notify (ISubject*, IMessage& message) override { received.push_back (message.getID ().str ()); }
};

// Looks up the subject behind a channel name by querying its atom for ISubject, then gives that
// reference back at once. The result is borrowed, so callers must not release it. Call this only
// while the table hands out atoms.
ISubject* channel (const char* name)
{
	AutoPtr<IUnknown> atom (GetAtomTable ()->getAtom (name));
	void* subject = nullptr;
	atom->queryInterface (ISubject::kIID, &subject);
	static_cast<ISubject*> (subject)->release (); // the table keeps the atom
	return static_cast<ISubject*> (subject);
}

using Ids = std::vector<std::string>;

} // namespace

TEST (SignalSink, EnablingTwiceConnectsOnce)
{
	AutoPtr<Recorder> target (new Recorder);
	ISubject* subject = channel ("Test.Sink");
	{
		SignalSink sink ("Test.Sink");
		sink.setTarget (target->asObserver ());
		// Disabling a sink that was never enabled has to be harmless and leave the count at 0.
		sink.enable (false);
		EXPECT_EQ (GetSignalHandler ()->countObservers (subject), 0);
		sink.enable (true);
		sink.enable (true);
		EXPECT_TRUE (sink.isEnabled ());
		EXPECT_EQ (GetSignalHandler ()->countObservers (subject), 1);

		SignalSource source ("Test.Sink");
		Message message ("news");
		source.signal (message);
		EXPECT_EQ (target->received, (Ids {"news"}));
		// Queued and then cancelled before the pump runs, so the target still has only the direct
		// signal.
		source.deferSignal (new Message ("later"));
		source.cancelSignals ();
		GetSignalHandler ()->processPending ();
		EXPECT_EQ (target->received, (Ids {"news"}));

		sink.enable (false);
		EXPECT_EQ (GetSignalHandler ()->countObservers (subject), 0);
		// Enabled again before the scope ends, so that the count after it tests the destructor and
		// not the disabling above.
		sink.enable (true);
	}
	EXPECT_EQ (GetSignalHandler ()->countObservers (subject), 0); // destruction disconnects
}

TEST (SignalSource, WithoutAnAtomNothingHappensAndTheTableIsAskedAgain)
{
	IAtomTable* table = GetAtomTable ();
	SignalSource source ("Test.Missing");
	// While the table refuses, signal, deferSignal and getSubject each ask it once, which makes
	// before + 3. A failed lookup is thus not remembered.
	table->setRefusing (true);
	int32_t before = table->getRequestCount ();
	Message message ("m");
	source.signal (message);
	auto* deferred = new Message ("d");
	// The extra reference keeps the message alive after deferSignal drops the other one, so its
	// count can be read.
	deferred->retain ();
	source.deferSignal (deferred);
	EXPECT_EQ (deferred->getRefCount (), 1); // dropped, not kept
	deferred->release ();
	EXPECT_EQ (source.getSubject (), nullptr);
	EXPECT_EQ (table->getRequestCount (), before + 3);
	table->setRefusing (false);
	EXPECT_NE (source.getSubject (), nullptr);
	// A successful lookup is remembered: the next getSubject adds no request.
	int32_t cached = table->getRequestCount ();
	source.getSubject ();
	EXPECT_EQ (table->getRequestCount (), cached);
}

TEST (SignalSlot, FiltersAndDestroyedUnbinding)
{
	AutoPtr<Object> subject (new Object);
	Handler filteredHandler, openHandler;
	SignalSlotList slots;
	// The last argument limits this slot to messages with that id; the slot below has no filter.
	auto* filtered =
		slots.add (new MemberSlot<Handler> (subject->asSubject (), &filteredHandler, &Handler::onMessage, "changed"));
	auto* open = slots.add (new MemberSlot<Handler> (subject->asSubject (), &openHandler, &Handler::onMessage));
	EXPECT_TRUE (filtered->isConnected ());
	EXPECT_EQ (GetSignalHandler ()->countObservers (subject->asSubject ()), 2);

	for (const char* id : {"changed", "propertyChanged"})
	{
		Message message (id);
		subject->signal (message);
	}
	EXPECT_EQ (filteredHandler.handled, (Ids {"changed"}));
	EXPECT_EQ (openHandler.handled, (Ids {"changed", "propertyChanged"}));

	Message destroyed ("destroyed");
	// This id unbinds both slots whatever their filter, although the Object itself is still alive.
	// The open slot handles the message as well, while the filtered one is unbound without a call.
	subject->signal (destroyed);
	EXPECT_EQ (filteredHandler.handled, (Ids {"changed"})); // unbound, not handled
	EXPECT_EQ (openHandler.handled, (Ids {"changed", "propertyChanged", "destroyed"}));
	EXPECT_TRUE (filtered->isUnbound ());
	EXPECT_FALSE (open->isConnected ());
	EXPECT_EQ (GetSignalHandler ()->countObservers (subject->asSubject ()), 0);
	EXPECT_EQ (slots.first (), filtered); // still listed
}

TEST (SignalSlotList, RemoveAllOfASubjectKeepsTheOthersInOrder)
{
	AutoPtr<Object> a (new Object);
	AutoPtr<Object> b (new Object);
	Handler handler;
	SignalSlotList slots;
	SignalSlot* kept[2];
	// The slots alternate between a and b, so removing those of a takes the head and a middle
	// entry, and the two of b must be linked to each other.
	slots.add (new MemberSlot<Handler> (a->asSubject (), &handler, &Handler::onMessage));
	kept[0] = slots.add (new MemberSlot<Handler> (b->asSubject (), &handler, &Handler::onMessage));
	slots.add (new MemberSlot<Handler> (a->asSubject (), &handler, &Handler::onMessage));
	kept[1] = slots.add (new MemberSlot<Handler> (b->asSubject (), &handler, &Handler::onMessage));
	// Null matches no slot, as the two of b show afterwards; the call without an argument further
	// down is the one that empties the list.
	slots.removeAll (nullptr);
	slots.removeAll (a->asSubject ());
	EXPECT_EQ (GetSignalHandler ()->countObservers (a->asSubject ()), 0);
	EXPECT_EQ (GetSignalHandler ()->countObservers (b->asSubject ()), 2);
	EXPECT_EQ (slots.first (), kept[0]);
	EXPECT_EQ (SignalSlotList::nextOf (kept[0]), kept[1]);
	EXPECT_EQ (SignalSlotList::nextOf (kept[1]), nullptr);
	slots.remove (kept[0]);
	EXPECT_EQ (GetSignalHandler ()->countObservers (b->asSubject ()), 1);
	slots.removeAll ();
	EXPECT_TRUE (slots.isEmpty ());
	EXPECT_EQ (GetSignalHandler ()->countObservers (b->asSubject ()), 0);
}

namespace {

// Plays both the followed subject and the target driven by the forwarder. activate and deactivate
// only log their call and leave active as it is, so a test sets that by hand.
class Switch: public Object,
			  public IActivatable,
			  public IActivationTarget
{
public:
	bool active = false;
	std::vector<std::string> calls;

	tresult queryInterface (UIDRef iid, void** object) override
	{
		QUERY_INTERFACE (IActivatable)
		QUERY_INTERFACE (IActivationTarget)
		return Object::queryInterface (iid, object);
	}
	// Sends reference counting through either interface to Object's single counter.
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }
	bool isActive () override { return active; }
	void activate () override { calls.push_back ("on"); }
	void deactivate () override { calls.push_back ("off"); }
};

} // namespace

TEST (ActivationObservers, FollowTheSubjectsActivation)
{
	AutoPtr<Switch> followed (new Switch);
	AutoPtr<Switch> target (new Switch);
	AutoPtr<Recorder> listener (new Recorder);
	// Set before setSubject, so the sink has to read the present state and enable itself without a
	// message.
	followed->active = true;
	{
		ActivationSink sink ("Test.Activation");
		sink.getSink ().setTarget (listener->asObserver ());
		sink.setSubject (followed->asUnknown ());
		EXPECT_TRUE (sink.getSink ().isEnabled ());
		// followed->active stays true from here on, so the sink can only be reacting to the
		// message id.
		Message off ("deactivate");
		followed->signal (off);
		EXPECT_FALSE (sink.getSink ().isEnabled ());
		Message on ("activate");
		followed->signal (on);
		EXPECT_TRUE (sink.getSink ().isEnabled ());

		ActivationForwarder forwarder (static_cast<IActivationTarget*> (target.get ()));
		forwarder.setSubject (followed->asUnknown ());
		EXPECT_TRUE (forwarder.isActive ());
		// Attaching to an active subject set the forwarder's own state but called nothing on the
		// target, so its log holds just these two changes.
		followed->signal (off);
		followed->signal (on);
		EXPECT_EQ (target->calls, (Ids {"off", "on"}));
	}
	// The sink and the forwarder are gone by now and must have left the subject, and the sink its
	// channel too.
	EXPECT_EQ (GetSignalHandler ()->countObservers (followed->asSubject ()), 0);
	EXPECT_EQ (GetSignalHandler ()->countObservers (channel ("Test.Activation")), 0);
}
