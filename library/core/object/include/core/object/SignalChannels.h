#pragma once
// Named signal channels: a source sends to the subject of a named atom of the
// system layer, a sink connects an observer to it while enabled.

#include "core/object/IObserver.h"
#include "core/portable/RefCounted.h"
#include "core/values/CString.h"

class SignalSource
{
public:
	explicit SignalSource (const CString& name);
	~SignalSource ();
	SignalSource (const SignalSource&) = delete;
	SignalSource& operator= (const SignalSource&) = delete;

	/** The channel's subject, asked of the atom table until it has one; null without. */
	ISubject* getSubject ();
	/** Delivers now; nothing without a subject. */
	void signal (IMessage& message);
	/** Delivers later and takes over the message's reference; without a
	    subject the message is released. */
	void deferSignal (IMessage* message);
	/** Drops the pending deferred signals of the channel. */
	void cancelSignals ();

private:
	AutoPtr<ISubject> subject;
	MutableCString name;
};

class SignalSink
{
public:
	explicit SignalSink (const CString& name);
	~SignalSink ();
	SignalSink (const SignalSink&) = delete;
	SignalSink& operator= (const SignalSink&) = delete;

	/** The observer to connect (not held); set it before enabling. */
	void setTarget (IObserver* observer) { target = observer; }
	/** Connects while enabled, each time through the channel's atom. */
	void enable (bool on);
	bool isEnabled () const { return enabled; }

private:
	MutableCString name;
	IObserver* target = nullptr;
	bool enabled = false;

	void connect (bool on);
};
