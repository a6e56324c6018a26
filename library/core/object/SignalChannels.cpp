/*
 * Connects senders and receivers through subjects looked up by name in the atom table. A
 * SignalSource resolves its subject on first use and keeps it. A SignalSink looks the name up
 * again for each connect and disconnect, and observes only while enabled.
 */
#include "core/object/SignalChannels.h"
#include "platform/system/AtomTable.h"
#include "platform/system/SignalHandler.h"

namespace {

/** The channel's subject (one reference), or null. */
ISubject* channelSubject (const CString& name)
{
	IUnknown* atom = GetAtomTable ()->getAtom (name);
	if (atom == nullptr)
		return nullptr;
	void* subject = nullptr;
	// On success the query brings its own reference, so the atom can be released right after;
	// without the interface subject stays null.
	atom->queryInterface (ISubject::kIID, &subject);
	atom->release ();
	return static_cast<ISubject*> (subject);
}

} // namespace

SignalSource::SignalSource (const CString& name)
: name (name)
{}

SignalSource::~SignalSource () = default;

ISubject* SignalSource::getSubject ()
{
	// A failed lookup is not remembered, so the next call tries again.
	if (!subject)
		subject = channelSubject (name);
	return subject;
}

void SignalSource::signal (IMessage& message)
{
	if (ISubject* s = getSubject ())
		s->signal (message);
}

void SignalSource::deferSignal (IMessage* message)
{
	if (message == nullptr)
		return;
	if (ISubject* s = getSubject ())
		s->deferSignal (message);
	else
		message->release (); // taken over: dropped, not leaked
}

void SignalSource::cancelSignals ()
{
	// Does not resolve the name: a source without a subject has sent nothing that could be
	// cancelled.
	if (subject)
		GetSignalHandler ()->cancelSignals (subject);
}

SignalSink::SignalSink (const CString& name)
: name (name)
{}

SignalSink::~SignalSink ()
{
	if (enabled)
		connect (false);
}

void SignalSink::enable (bool on)
{
	if (on == enabled)
		return;
	if (enabled)
		connect (false);
	enabled = on;
	if (on)
		connect (true);
}

void SignalSink::connect (bool on)
{
	AutoPtr<ISubject> subject (channelSubject (name));
	if (!subject)
		return;
	if (on)
		subject->addObserver (target);
	else
		subject->removeObserver (target);
}
