#pragma once
// The signal handler of the system layer: observer registrations, signals
// delivered at once, deferred signals and messages posted with a delay.
//
// Deferred signals and posts may be queued from any thread. They are
// delivered by processPending on the thread that calls it (the main thread:
// the GUI's event loop, or a test by hand), in the order they were queued,
// each message released after its delivery. A pass delivers only what was
// queued before it began, so delay 0 and -1 mean "the next pass". Delays are
// measured on a millisecond clock that tests replace.
//
// Cancelling on another thread than the one delivering waits until a
// delivery in progress to that receiver (or of that subject's signal) has
// returned, so a destructor that cancels may free the object afterwards.

#include "core/object/IMessage.h"
#include "core/object/IObserver.h"

#include <cstdint>

class CString;

struct ISignalHandler
{
	virtual void addObserver (ISubject* subject, IObserver* observer) = 0;
	/** Removes one registration of the observer with the subject. */
	virtual void removeObserver (ISubject* subject, IObserver* observer) = 0;
	/** Notifies the subject's observers now; an observer removed meanwhile is skipped. */
	virtual void signal (ISubject* subject, IMessage& message) = 0;
	/** Notifies the observers at the next pass; takes over the message's reference. */
	virtual void deferSignal (ISubject* subject, IMessage* message) = 0;
	/** A deferred "changed" for the subject; one per subject while it is pending. */
	virtual void signalChanged (ISubject* subject) = 0;
	/** Drops (and releases) every pending deferred signal of the subject. */
	virtual void cancelSignals (ISubject* subject) = 0;
	/** For a subject that goes away: drops its observer registrations and
	    its pending deferred signals, so that nothing reaches its observers
	    later and an object made at the same address starts with none. */
	virtual void forgetSubject (ISubject* subject) = 0;
	/** Notifies the observer (subject null) when delay milliseconds have
	    passed, or at the next pass for a delay of 0 or less; takes over the
	    message's reference. */
	virtual void postMessage (IObserver* observer, IMessage* message, int32_t delay) = 0;
	/** Defers the message as a signal of the named atom's subject; without
	    such an atom the message is released. */
	virtual void postMessage (const CString& name, IMessage* message) = 0;
	/** Drops (and releases) every pending post to the observer. */
	virtual void cancelMessages (IObserver* observer) = 0;

	/** Delivers what is due; answers how many messages were delivered. Runs
	    on the calling thread; a call made during delivery does nothing. */
	virtual int32_t processPending () = 0;
	/** Milliseconds, never decreasing. */
	using Clock = int64_t (*) ();
	/** Replaces the clock of the delays; null restores the monotonic clock. */
	virtual void setClock (Clock clock) = 0;
	/** Registrations of the subject (an observer added twice counts twice). */
	virtual int32_t countObservers (ISubject* subject) = 0;
	/** Deferred signals and posts not yet delivered. */
	virtual int32_t countPending () = 0;

protected:
	~ISignalHandler () = default;
};

/** The one signal handler of the process; never null, never released. */
ISignalHandler* GetSignalHandler ();
