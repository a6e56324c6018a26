/*
 * Ties a handler to one subject: a slot observes it, filters messages by id and passes the rest to
 * handleMessage. SignalSlotList owns its slots in a doubly linked chain, connecting them on add
 * and deleting them on remove, where the slot's destructor disconnects.
 */
#include "core/object/SignalSlot.h"
#include "core/object/Message.h"

SignalSlot::SignalSlot (ISubject* subject, const CString& messageFilter)
: messageFilter (messageFilter),
  subject (subject)
{}

SignalSlot::~SignalSlot ()
{
	if (connected)
		disconnect ();
}

tresult SignalSlot::queryInterface (UIDRef iid, void** object)
{
	if (object == nullptr)
		return kInvalidArgument;
	if (iid == IObserver::kIID || iid == IUnknown::kIID)
	{
		*object = static_cast<IObserver*> (this);
		// No retain here, since the owning list deletes its slots outright.
		return kResultOk;
	}
	*object = nullptr;
	return kNoInterface;
}

void SignalSlot::connect ()
{
	if (connected || subject == nullptr)
		return;
	subject->addObserver (this);
	connected = true;
}

void SignalSlot::disconnect ()
{
	if (!connected || subject == nullptr)
		return;
	subject->removeObserver (this);
	connected = false;
}

void SignalSlot::notify (ISubject* sender, IMessage& message)
{
	if (messageIdEquals (message, "destroyed"))
	{
		// The subject is going away: forget it before anything else.
		if (connected && subject)
			subject->removeObserver (this);
		connected = false;
		subject = nullptr;
	}
	// A "destroyed" message comes through here too, so handleMessage can run with subject already
	// null. An empty filter passes every message.
	if (!messageFilter.isEmpty () && messageIdDiffers (message, messageFilter))
		return;
	handleMessage (message);
}

SignalSlot* SignalSlotList::add (SignalSlot* slot)
{
	if (slot == nullptr)
		return nullptr;
	// Both links are overwritten, so the slot must not be in a list already.
	slot->previous = tail;
	slot->next = nullptr;
	if (tail)
		tail->next = slot;
	else
		head = slot;
	tail = slot;
	if (!slot->isConnected ())
		slot->connect ();
	return slot;
}

void SignalSlotList::unlink (SignalSlot* slot)
{
	if (slot->previous)
		slot->previous->next = slot->next;
	else
		head = slot->next;
	if (slot->next)
		slot->next->previous = slot->previous;
	else
		tail = slot->previous;
	slot->next = slot->previous = nullptr;
}

void SignalSlotList::remove (SignalSlot* slot)
{
	if (slot == nullptr)
		return;
	unlink (slot);
	delete slot;
}

void SignalSlotList::removeAll (ISubject* subject)
{
	if (subject == nullptr)
		return;
	for (SignalSlot* slot = head; slot;)
	{
		// Read first, because remove deletes the slot. Slots that have forgotten a destroyed
		// subject hold null and do not match.
		SignalSlot* following = slot->next;
		if (slot->subject == subject)
			remove (slot);
		slot = following;
	}
}

void SignalSlotList::removeAll ()
{
	while (head)
		remove (head);
}
