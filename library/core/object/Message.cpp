/*
 * Carries an identifier and a limited number of Variant arguments to an observer or script method.
 * Arguments sit in fixed slots, and argCount decides how many of them readers can see. Posting
 * hands the message to the signal handler, while receivers compare its identifier with
 * messageIdEquals and read the slots with getArg.
 */
#include "core/object/Message.h"
#include "core/values/String.h"
#include "platform/system/SignalHandler.h"

#include <cmath>
#include <cstring>

DEFINE_CLASS_HIDDEN (Message, Object, "Message");

namespace {

const ClassRecord::MethodRow messageMethods[] = {
	{"getArg", nullptr, nullptr},
	{"getArgCount", nullptr, nullptr},
	{nullptr, nullptr, nullptr},
};

const bool messageMethodsSet = (Message::classRecord.setMethodTable (messageMethods), true);

int32_t clampCount (int32_t count)
{
	return count < 0 ? 0 : count > Message::kMaxArgs ? Message::kMaxArgs : count;
}

/** The index a script passes: an integer, a double truncated toward zero,
    anything else 0; -1 for a number no argument index can be. */
int32_t scriptIndex (const Variant& value)
{
	if (value.isInt ())
	{
		int64_t index = value.getInt ();
		return index >= 0 && index < Message::kMaxArgs ? int32_t (index) : -1;
	}
	if (value.isFloat ())
	{
		double index = std::trunc (value.getFloat ());
		return index >= 0 && index < Message::kMaxArgs ? int32_t (index) : -1;
	}
	return 0;
}

} // namespace

Message::Message (const CString& id)
: id (id)
{}

Message::Message (const CString& id, const Variant& a1)
: id (id)
{
	setArg (0, a1);
	argCount = 1;
}

// Delegates to the shorter constructor, which stores the earlier arguments, then adds its own slot
// and raises the count.
Message::Message (const CString& id, const Variant& a1, const Variant& a2)
: Message (id, a1)
{
	setArg (1, a2);
	argCount = 2;
}

Message::Message (const CString& id, const Variant& a1, const Variant& a2, const Variant& a3)
: Message (id, a1, a2)
{
	setArg (2, a3);
	argCount = 3;
}

Message::Message (const CString& id, const Variant& a1, const Variant& a2, const Variant& a3, const Variant& a4)
: Message (id, a1, a2, a3)
{
	setArg (3, a4);
	argCount = 4;
}

Message::Message (const CString& id, const Variant* source, int32_t count)
: id (id)
{
	// A null source gives no arguments whatever the count says. Otherwise the count is limited to
	// 0 through kMaxArgs, which keeps the loop inside args.
	argCount = source ? clampCount (count) : 0;
	for (int32_t i = 0; i < argCount; i++)
		args[i] = source[i];
}

Message::Message (const IMessage& other)
{
	copyArgs (other);
}

// The bases are built afresh, so the copy starts with its own Object state and takes only the
// identifier and the visible arguments.
Message::Message (const Message& other)
: Object (),
  IMessage ()
{
	copyArgs (other);
}

Message::~Message ()
{
	// Clears each slot and not just the first argCount, because setArg can fill slots beyond the
	// count.
	for (Variant& arg : args)
		arg.clear ();
	id.empty ();
}

void Message::copyArgs (const IMessage& other)
{
	id = other.getID ();
	argCount = clampCount (other.getArgCount ());
	for (int32_t i = 0; i < argCount; i++)
		args[i] = other.getArg (i);
}

tresult Message::queryInterface (UIDRef iid, void** object)
{
	if (object && iid == IMessage::kIID)
	{
		*object = static_cast<IMessage*> (this);
		retain ();
		return kResultOk;
	}
	return Object::queryInterface (iid, object);
}

// Does not change argCount: after setting slot 2 with a count of 2, getArg (2) still returns void
// until setArgCount (3). An index outside the slots is ignored.
void Message::setArg (int32_t index, const Variant& value)
{
	if (index < 0 || index >= kMaxArgs)
		return;
	args[index] = value;
	// Makes the slot hold its own reference, which deferDestruction in the runtime relies on when
	// it releases the object after posting.
	args[index].share ();
}

// Lowering the count hides arguments without clearing them; raising it shows whatever the slots
// hold.
void Message::setArgCount (int32_t count)
{
	argCount = clampCount (count);
}

const Variant& Message::getArg (int32_t index) const
{
	// Static, so the reference returned for an index out of range stays valid after the call.
	static const Variant kVoid;
	return index >= 0 && index < argCount ? args[index] : kVoid;
}

void Message::post (IObserver* observer, int32_t delay)
{
	GetSignalHandler ()->postMessage (observer, asMessage (), delay);
}

void Message::post (const CString& name)
{
	GetSignalHandler ()->postMessage (name, asMessage ());
}

bool Message::getProperty (Variant& value, const CString& name)
{
	if (name == "id")
	{
		String text (id.str ());
		value.setStringObject (text.getObject (), true);
		return true;
	}
	if (name == "argCount")
	{
		value.setInt (argCount);
		return true;
	}
	return Object::getProperty (value, name);
}

// Only id can be set here, and a value that is not a string empties it. A write to argCount goes
// on to Object.
bool Message::setProperty (const CString& name, const Variant& value)
{
	if (name == "id")
	{
		if (value.isString ())
			id = MutableCString (String (value.getStringObject ()), TextEncoding::kASCII);
		else
			id.empty ();
		return true;
	}
	return Object::setProperty (name, value);
}

// Two messages are involved: call names the method and carries its arguments, while the answer
// comes from this message. If the first argument of call is 1.9, the index is 1 and the result is
// this message's second argument, or void if it has fewer than two.
bool Message::invokeMethod (Variant& result, IMessage& call)
{
	if (messageIdEquals (call, "getArg"))
	{
		result = getArg (scriptIndex (call.getArg (0)));
		return true;
	}
	if (messageIdEquals (call, "getArgCount"))
	{
		result.setInt (argCount);
		return true;
	}
	return Object::invokeMethod (result, call);
}

// Compares the whole text, case included. Null text counts as empty and so matches a message
// without an identifier.
bool messageIdEquals (const IMessage& message, const char* text)
{
	return std::strcmp (message.getID ().str (), text ? text : "") == 0;
}

bool messageIdEquals (const IMessage& message, const CString& text)
{
	return std::strcmp (message.getID ().str (), text.str ()) == 0;
}
