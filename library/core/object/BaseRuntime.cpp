/*
 * Collects the functions to run at start-up and shutdown, and the objects that must live until
 * then, behind one instance made on first use. Initializer and Terminator objects register
 * entries, which wait in lists sorted by level. Running them moves entries from the pending to the
 * done lists, initializers upward and terminators downward, and a full shutdown moves finished
 * entries back so that the cycle can repeat. Kept objects are released at that shutdown or, if
 * kept forever, when the runtime itself is destroyed.
 */
#include "core/object/BaseRuntime.h"
#include "core/object/Message.h"

#include <cstdlib>

namespace {

BaseRuntime* theRuntime = nullptr;
bool runtimeDestroyed = false;

void destroyAtExit ()
{
	BaseRuntime::destroy ();
}

} // namespace

// Only registers the function; a later runInitializers call runs it. Going through instance ()
// matters because the order of static construction across units is undefined.
Initializer::Initializer (Function function, const char* name, int32_t level)
: function (function),
  level (level),
  name (name)
{
	BaseRuntime::instance ().addInitializer (function, name, level);
}

Terminator::Terminator (Function function, int32_t level)
: function (function),
  level (level)
{
	BaseRuntime::instance ().addTerminator (function, level);
}

BaseRuntime& BaseRuntime::instance ()
{
	if (theRuntime == nullptr)
	{
		theRuntime = new BaseRuntime;
		// Registered by the first registration, before main: it runs after
		// the statics built later are gone.
		if (!runtimeDestroyed)
			std::atexit (destroyAtExit);
	}
	return *theRuntime;
}

void BaseRuntime::destroy ()
{
	if (runtimeDestroyed || theRuntime == nullptr)
		return;
	// Set before the releases, so that a destructor calling destroy again returns at once.
	runtimeDestroyed = true;
	BaseRuntime* runtime = theRuntime;
	// theRuntime still points here during both releases, so destructors that call instance ()
	// reach this runtime instead of creating another.
	releaseAll (runtime->keptUntilShutdown);
	releaseAll (runtime->keptForever);
	theRuntime = nullptr;
	delete runtime;
}

BaseRuntime::BaseRuntime () = default;

BaseRuntime::~BaseRuntime ()
{
	// Destructions still waiting for the main loop happen now.
	destructionObserver.cancelSignals ();
	releaseAll (keptUntilShutdown);
	releaseAll (keptForever);
}

// Keeps the list in ascending level, with equal levels in order of registration: adding a 10 to
// 10, 20 puts it after the first 10 and before the 20.
template<class Entry>
void BaseRuntime::insertByLevel (Core::LinkedList<Entry>& list, const Entry& entry)
{
	for (auto* node = list.getHead (); node; node = node->next)
		if (node->value.level > entry.level)
		{
			list.insertBefore (node, entry);
			return;
		}
	list.append (entry);
}

template<class Entry>
void BaseRuntime::moveAll (Core::LinkedList<Entry>& from, Core::LinkedList<Entry>& to)
{
	for (auto* node = from.getHead (); node; node = node->next)
		to.append (node->value);
	from.removeAll ();
}

void BaseRuntime::addInitializer (Initializer::Function function, const char* name, int32_t level)
{
	InitEntry entry;
	entry.function = function;
	entry.level = level;
	entry.name = name;
	insertByLevel (pendingInitializers, entry);
}

void BaseRuntime::addTerminator (Terminator::Function function, int32_t level)
{
	TermEntry entry;
	entry.function = function;
	entry.level = level;
	insertByLevel (pendingTerminators, entry);
}

bool BaseRuntime::runInitializers ()
{
	started = true;
	for (auto* node = pendingInitializers.getHead (); node; node = node->next)
	{
		InitEntry entry = node->value;
		if (entry.function && !entry.function ())
			return false; // the pending list stays whole
		doneInitializers.append (entry);
	}
	pendingInitializers.removeAll ();
	return true;
}

// Runs the levels strictly below upTo: with 1, 5 and 9 pending and upTo 5, only level 1 runs.
bool BaseRuntime::runInitializers (int32_t upTo)
{
	started = true;
	while (auto* head = pendingInitializers.getHead ())
	{
		if (head->value.level >= upTo)
			break;
		InitEntry entry = head->value;
		pendingInitializers.removeNode (head);
		if (entry.function && !entry.function ())
			return false;
		doneInitializers.append (entry);
	}
	return true;
}

void BaseRuntime::runTerminators ()
{
	for (auto* node = pendingTerminators.getTail (); node; node = node->previous)
	{
		TermEntry entry = node->value;
		if (entry.function)
			entry.function ();
		// Running from the tail and prepending keeps the done list ascending: levels 9, 5, 1 run
		// in that order and are stored as 1, 5, 9.
		doneTerminators.prepend (entry);
	}
	pendingTerminators.removeAll ();

	releaseAll (keptUntilShutdown);

	// Start-up can run again in the same process with the same entries.
	Core::LinkedList<InitEntry> stillPending;
	moveAll (pendingInitializers, stillPending);
	moveAll (doneInitializers, pendingInitializers);
	moveAll (stillPending, doneInitializers);
	moveAll (doneTerminators, pendingTerminators);

	// Comes last, so that destructions deferred by the terminators or by the releases above are
	// covered too.
	destructionObserver.cancelSignals ();
}

// Runs downTo itself and the levels above it, highest first. Kept objects and the done lists stay
// as they are until the full runTerminators.
void BaseRuntime::runTerminators (int32_t downTo)
{
	while (auto* tail = pendingTerminators.getTail ())
	{
		if (tail->value.level < downTo)
			break;
		TermEntry entry = tail->value;
		pendingTerminators.removeNode (tail);
		if (entry.function)
			entry.function ();
		doneTerminators.prepend (entry);
	}
}

// Takes over the caller's reference, as nothing is retained here. Before the first runInitializers
// call an object is kept forever even without the flag, so a shutdown does not release it.
void BaseRuntime::keepUntilExit (Object* object, bool forever)
{
	if (object == nullptr)
		return;
	if (forever || !started)
		keptForever.append (object);
	else
		keptUntilShutdown.append (object);
}

void BaseRuntime::deferDestruction (Object* object)
{
	if (object == nullptr)
		return;
	// The message holds its own reference; the object goes when the signal
	// handler releases the delivered message, outside the caller's calls.
	auto* message = new Message (CString ("deferDestruction"), Variant (object->asObject ()));
	message->post (destructionObserver.asObserver (), 0);
	// Gives up the caller's reference only after the message has shared the object; in the other
	// order this release could delete it first.
	object->release ();
}

int32_t BaseRuntime::countPendingInitializers () const
{
	return pendingInitializers.count ();
}

int32_t BaseRuntime::countPendingTerminators () const
{
	return pendingTerminators.count ();
}

void BaseRuntime::releaseAll (Core::LinkedList<Object*>& list)
{
	// Last kept first. Each object leaves the list before it is released, so
	// a destructor that keeps or releases others finds the list consistent.
	while (auto* tail = list.getTail ())
	{
		Object* object = tail->value;
		list.removeNode (tail);
		if (object)
			object->release ();
	}
}
