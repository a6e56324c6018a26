/*
 * Follows the activation state of one subject at a time. Setting a subject moves the observation
 * to it, and its "activate" and "deactivate" messages become onActivation calls. ActivationSink
 * also adjusts its sink when the subject changes, while ActivationForwarder passes each call on to
 * a target.
 */
#include "core/object/ActivationObservers.h"
#include "core/object/Message.h"
#include "core/object/Object.h"

ActivationObserver::~ActivationObserver ()
{
	removeObserverFrom (subject, this);
}

tresult ActivationObserver::queryInterface (UIDRef iid, void** object)
{
	if (object == nullptr)
		return kInvalidArgument;
	if (iid == IObserver::kIID || iid == IUnknown::kIID)
	{
		*object = static_cast<IObserver*> (this);
		// No reference is added, so the receiver of the pointer does not keep the observer alive.
		return kResultOk;
	}
	*object = nullptr;
	return kNoInterface;
}

void ActivationObserver::setSubject (IUnknown* newSubject)
{
	// Must run while subject still names the old object, or the observer would stay registered
	// there.
	removeObserverFrom (subject, this);
	subject = newSubject;
	addObserverTo (subject, this);
}

bool ActivationObserver::isActive () const
{
	void* found = nullptr;
	if (subject == nullptr || subject->queryInterface (IActivatable::kIID, &found) != kResultOk || !found)
		return false;
	// Takes over the reference from the query and releases it on return.
	AutoPtr<IActivatable> activatable (static_cast<IActivatable*> (found));
	return activatable->isActive ();
}

void ActivationObserver::notify (ISubject* sender, IMessage& message)
{
	if (!isSameObject (sender, subject))
		return;
	if (messageIdEquals (message, "activate"))
		onActivation (true);
	else if (messageIdEquals (message, "deactivate"))
		onActivation (false);
}

ActivationSink::ActivationSink (const CString& sinkName)
: sink (sinkName)
{}

ActivationSink::~ActivationSink ()
{
	setSubject (nullptr); // stops observing and disables the sink
}

void ActivationSink::setSubject (IUnknown* newSubject)
{
	ActivationObserver::setSubject (newSubject);
	// Messages tell only of later changes, so the sink is set to the new subject's present state
	// here.
	sink.enable (subject != nullptr && isActive ());
}

void ActivationForwarder::onActivation (bool active)
{
	if (target == nullptr)
		return;
	if (active)
		target->activate ();
	else
		target->deactivate ();
}
