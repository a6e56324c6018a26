#pragma once
// Root class of every scriptable and observable object: a reference count,
// four interfaces (identity, subject, observer, scripting) and the class
// operations that its ClassRecord answers. Observation is carried out by the
// system layer's signal handler; Object only forwards to it.

#include "core/object/ClassRecord.h"
#include "core/object/IMessage.h"
#include "core/object/IObject.h"
#include "core/object/IObserver.h"
#include "core/portable/RefCounted.h"

class Storage;
class String;

class Object: public RefCounted,
			  public IObjectIdentity,
			  public ISubject,
			  public IObserver,
			  public IObject
{
public:
	Object () = default;
	/** Has the signal handler forget this subject: its observers and pending
	    deferred signals go with it. */
	~Object () override;

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return RefCounted::retain (); }
	int32_t release () override { return RefCounted::release (); }

	static ClassRecord classRecord;
	virtual const ClassRecord& getClassRecord () const { return classRecord; }
	virtual bool isClass (const ClassRecord& record) const { return classRecord.equals (record); }
	virtual bool canCast (const ClassRecord& record) const { return classRecord.inherits (record); }
	/** A new object of the class (one reference); a plain Object here. */
	virtual Object* clone () const;

	// ISubject, through the signal handler with this object's ISubject.
	void addObserver (IObserver* observer) override;
	void removeObserver (IObserver* observer) override;
	void signal (IMessage& message) override;
	void deferSignal (IMessage* message) override;
	virtual void signalChanged ();
	// IObserver
	void notify (ISubject* subject, IMessage& message) override {}

	/** True only for the same object. */
	virtual bool equals (const Object& other) const { return this == &other; }
	/** 0 for the same object, else by address: 1 when this one is higher. */
	virtual int compare (const Object& other) const;
	virtual bool load (const Storage& storage) { return true; }
	virtual bool save (const Storage& storage) const { return true; }
	/** A reserved place that no class fills; answers false. */
	virtual bool reserved () { return false; }
	/** The text form; false (text unchanged) without one. */
	virtual bool toString (String& text, int flags = 0) const { return false; }
	/** 0 for size 0, else bits 6 to 30 of the address modulo size. */
	virtual int getHashCode (int size) const;
	Object* identityCast (const void* marker) override { return marker == castMarker ? this : nullptr; }

	// IObject
	ITypeInfo& getTypeInfo () override { return const_cast<ClassRecord&> (getClassRecord ()); }
	bool getProperty (Variant& value, const CString& name) override { return false; }
	bool setProperty (const CString& name, const Variant& value) override { return false; }
	/** Hands each property name of the class, then of its ancestors, to the
	    collector; false when there was none. */
	bool getPropertyNames (IPropertyCollector& collector) override;
	bool invokeMethod (Variant& result, IMessage& message) override { return false; }

	/** The marker that identityCast answers; only its address matters. */
	static const void* const castMarker;

	/** Drops every pending deferred signal of this subject and every message
	    posted to this observer. Classes that use them call it when they go. */
	void cancelSignals ();

	ISubject* asSubject () { return static_cast<ISubject*> (this); }
	IObserver* asObserver () { return static_cast<IObserver*> (this); }
	IObject* asObject () { return static_cast<IObject*> (this); }
	IUnknown* asUnknown () { return static_cast<ISubject*> (this); }

	/** The Object behind any interface pointer (identity interface, then the
	    cast marker), or null. No reference is added. */
	static Object* fromUnknown (IUnknown* unknown);
};

/** The object of class T (or a subclass) behind an interface pointer, or null. */
template<class T>
T* unknownCast (IUnknown* unknown)
{
	Object* object = Object::fromUnknown (unknown);
	return object && object->canCast (T::classRecord) ? static_cast<T*> (object) : nullptr;
}

/** Adds the observer to the pointer's ISubject; nothing without one. */
void addObserverTo (IUnknown* unknown, IObserver* observer);
void removeObserverFrom (IUnknown* unknown, IObserver* observer);
/** Hands the message to the pointer's IObserver; nothing without one. */
void notifyObserver (IUnknown* unknown, ISubject* subject, IMessage& message);
