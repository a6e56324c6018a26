/*
 * Implements the root class: interface lookup, address-based default ordering and hashing, and
 * signalling. An object's signalling calls hold no observer list here; they pass asSubject () to
 * the shared signal handler, which keeps the registrations. fromUnknown relies on queryInterface
 * to get the identity interface and turns that back into an Object pointer with castMarker.
 */
#include "core/object/Object.h"
#include "platform/system/SignalHandler.h"

#include <cstdint>

ClassRecord Object::classRecord (nullptr, "Object", CLASS_CREATE_FUNCTION (Object), nullptr, false);

namespace {

// Only the address counts, as the token fromUnknown passes to identityCast; the value is not read
// here.
const char castMarkerValue = 0;

} // namespace

const void* const Object::castMarker = &castMarkerValue;

Object::~Object ()
{
	// Registrations are keyed by the subject's address: left behind, they
	// would call observers with a dead subject and pass to the next object
	// made at that address.
	GetSignalHandler ()->forgetSubject (asSubject ());
}

tresult Object::queryInterface (UIDRef iid, void** object)
{
	if (object == nullptr)
		return kInvalidArgument;
	// The identity interface alone is handed out without a reference.
	if (iid == IObjectIdentity::kIID)
	{
		*object = static_cast<IObjectIdentity*> (this);
		return kResultOk;
	}
	if (iid == ISubject::kIID || iid == IUnknown::kIID)
		*object = static_cast<ISubject*> (this);
	else if (iid == IObserver::kIID)
		*object = static_cast<IObserver*> (this);
	else if (iid == IObject::kIID)
		*object = static_cast<IObject*> (this);
	else
	{
		*object = nullptr;
		return kNoInterface;
	}
	retain ();
	return kResultOk;
}

Object* Object::clone () const
{
	return new Object;
}

void Object::addObserver (IObserver* observer)
{
	GetSignalHandler ()->addObserver (asSubject (), observer);
}

void Object::removeObserver (IObserver* observer)
{
	GetSignalHandler ()->removeObserver (asSubject (), observer);
}

void Object::signal (IMessage& message)
{
	GetSignalHandler ()->signal (asSubject (), message);
}

void Object::deferSignal (IMessage* message)
{
	GetSignalHandler ()->deferSignal (asSubject (), message);
}

void Object::signalChanged ()
{
	GetSignalHandler ()->signalChanged (asSubject ());
}

int Object::compare (const Object& other) const
{
	if (this == &other)
		return 0;
	// Orders distinct objects by address, which is consistent within a run but not repeatable from
	// one run to the next.
	return reinterpret_cast<uintptr_t> (this) > reinterpret_cast<uintptr_t> (&other) ? 1 : -1;
}

int Object::getHashCode (int size) const
{
	if (size == 0)
		return 0;
	// Dropping six bits and keeping 25 leaves a value that fits an int and is not negative.
	// Address 0x12340 gives 1165, and a size of 100 then gives 65.
	int bits = int ((reinterpret_cast<uintptr_t> (this) >> 6) & 0x1FFFFFF);
	return bits % size;
}

bool Object::getPropertyNames (IPropertyCollector& collector)
{
	bool reported = false;
	// Goes from the object's own class up through its parents, so a name listed in two tables is
	// reported twice, the derived one first.
	for (const ClassRecord* record = &getClassRecord (); record; record = record->getParent ())
	{
		const ClassRecord::PropertyRow* row = record->getProperties ();
		if (row == nullptr)
			continue;
		// A row with a null name ends the table.
		for (; row->name; row++)
		{
			collector.addPropertyName (row->name);
			reported = true;
		}
	}
	return reported;
}

void Object::cancelSignals ()
{
	ISignalHandler* handler = GetSignalHandler ();
	// Both roles are cleared: the object as subject here, as observer in the next call.
	handler->cancelSignals (asSubject ());
	handler->cancelMessages (asObserver ());
}

Object* Object::fromUnknown (IUnknown* unknown)
{
	if (unknown == nullptr)
		return nullptr;
	void* identity = nullptr;
	if (unknown->queryInterface (IObjectIdentity::kIID, &identity) != kResultOk || identity == nullptr)
		return nullptr;
	// Nothing is released, because the identity interface came without a reference. The returned
	// pointer is borrowed and needs a retain if it is to be kept.
	return static_cast<IObjectIdentity*> (identity)->identityCast (castMarker);
}

void addObserverTo (IUnknown* unknown, IObserver* observer)
{
	if (AutoPtr<ISubject> subject = queryAs<ISubject> (unknown))
		subject->addObserver (observer);
}

void removeObserverFrom (IUnknown* unknown, IObserver* observer)
{
	if (AutoPtr<ISubject> subject = queryAs<ISubject> (unknown))
		subject->removeObserver (observer);
}

void notifyObserver (IUnknown* unknown, ISubject* subject, IMessage& message)
{
	if (AutoPtr<IObserver> observer = queryAs<IObserver> (unknown))
		observer->notify (subject, message);
}
