#pragma once
// Slots bind one handler to one subject, optionally to one message id; an
// object keeps its slots in a SignalSlotList that connects each slot when it
// is added and deletes them when the object goes.

#include "core/object/IMessage.h"
#include "core/object/IObserver.h"
#include "core/values/CString.h"

class SignalSlot: public IObserver
{
public:
	/** Not connected; an empty filter takes every message. */
	SignalSlot (ISubject* subject, const CString& messageFilter = CString ());
	virtual ~SignalSlot ();
	SignalSlot (const SignalSlot&) = delete;
	SignalSlot& operator= (const SignalSlot&) = delete;

	// A plain observer: the slot is not reference counted.
	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return 1; }
	int32_t release () override { return 1; }
	/** "destroyed" unbinds the slot first; then filtered messages reach handleMessage. */
	void notify (ISubject* subject, IMessage& message) override;

	virtual void handleMessage (IMessage& message) = 0;

	void connect ();
	void disconnect ();
	bool isConnected () const { return connected; }
	/** True once the subject is gone (or was never set). */
	bool isUnbound () const { return subject == nullptr; }
	ISubject* getSubject () const { return subject; }

private:
	friend class SignalSlotList;
	SignalSlot* next = nullptr;
	SignalSlot* previous = nullptr;
	MutableCString messageFilter;
	ISubject* subject;
	bool connected = false;
};

/** A slot that calls a member function of its target. */
template<class Target>
class MemberSlot: public SignalSlot
{
public:
	using Handler = void (Target::*) (IMessage& message);

	MemberSlot (ISubject* subject, Target* target, Handler handler, const CString& messageFilter = CString ())
	: SignalSlot (subject, messageFilter),
	  target (target),
	  handler (handler)
	{}

	void handleMessage (IMessage& message) override { (target->*handler) (message); }

private:
	Target* target;
	Handler handler;
};

/** Owns its slots, in the order added. */
class SignalSlotList
{
public:
	SignalSlotList () = default;
	~SignalSlotList () { removeAll (); }
	SignalSlotList (const SignalSlotList&) = delete;
	SignalSlotList& operator= (const SignalSlotList&) = delete;

	/** Takes the slot and connects it unless it is connected. */
	SignalSlot* add (SignalSlot* slot);
	/** Unlinks and deletes the slot (which disconnects it). */
	void remove (SignalSlot* slot);
	/** Deletes every slot bound to the subject, keeping the others in order. */
	void removeAll (ISubject* subject);
	void removeAll ();
	bool isEmpty () const { return head == nullptr; }
	SignalSlot* first () const { return head; }
	static SignalSlot* nextOf (const SignalSlot* slot) { return slot ? slot->next : nullptr; }

private:
	SignalSlot* head = nullptr;
	SignalSlot* tail = nullptr;

	void unlink (SignalSlot* slot);
};
