#pragma once
// A message: an 8-bit id and up to eight Variant arguments. Observers receive
// it, scripts call methods with it, and it can be posted to an observer with
// a delay through the signal handler.

#include "core/object/Object.h"
#include "core/values/CString.h"
#include "core/values/Variant.h"

class Message: public Object,
			   public IMessage
{
public:
	DECLARE_CLASS (Message, Object)

	static constexpr int32_t kMaxArgs = 8;

	explicit Message (const CString& id = CString ());
	/** One to four arguments, each held by the message. */
	Message (const CString& id, const Variant& a1);
	Message (const CString& id, const Variant& a1, const Variant& a2);
	Message (const CString& id, const Variant& a1, const Variant& a2, const Variant& a3);
	Message (const CString& id, const Variant& a1, const Variant& a2, const Variant& a3, const Variant& a4);
	/** At most eight of the arguments, held only where the source holds. */
	Message (const CString& id, const Variant* args, int32_t count);
	/** A copy of any message: id and at most eight arguments. */
	explicit Message (const IMessage& other);
	Message (const Message& other);
	~Message () override;

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }
	Object* clone () const override { return new Message (*this); }

	void setID (const CString& newId) { id = newId; }
	/** Replaces argument 0..7 by a held copy; other indexes are ignored. */
	void setArg (int32_t index, const Variant& value);
	/** Clamped to 0..8. */
	void setArgCount (int32_t count);

	// IMessage
	const CString& getID () const override { return id; }
	int32_t getArgCount () const override { return argCount; }
	const Variant& getArg (int32_t index) const override;

	/** Hands the message to the signal handler for the observer, which takes
	    over the caller's reference. */
	void post (IObserver* observer, int32_t delay = 0);
	/** Posts to the subject of a named channel; takes over the reference. */
	void post (const CString& name);

	bool getProperty (Variant& value, const CString& name) override;
	bool setProperty (const CString& name, const Variant& value) override;
	bool invokeMethod (Variant& result, IMessage& message) override;

	IMessage* asMessage () { return static_cast<IMessage*> (this); }

private:
	MutableCString id;
	int32_t argCount = 0;
	Variant args[kMaxArgs];

	void copyArgs (const IMessage& other);
};

/** True when the message's id equals the text byte for byte (null reads as ""). */
bool messageIdEquals (const IMessage& message, const char* text);
bool messageIdEquals (const IMessage& message, const CString& text);
inline bool messageIdDiffers (const IMessage& message, const char* text)
{
	return !messageIdEquals (message, text);
}
inline bool messageIdDiffers (const IMessage& message, const CString& text)
{
	return !messageIdEquals (message, text);
}
inline const Variant& messageArg (const IMessage& message, int32_t index)
{
	return message.getArg (index);
}
