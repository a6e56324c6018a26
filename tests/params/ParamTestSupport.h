#pragma once
// A controller and an observer that record what parameters tell them, a
// formatter with settable answers, and the signal pump.

#include "core/object/Object.h"
#include "core/values/CString.h"
#include "core/values/String.h"
#include "core/values/Variant.h"
#include "params/IController.h"
#include "params/IParameter.h"
#include "platform/system/SignalHandler.h"
#include "storage/Formatter.h"

#include <cstdio>
#include <string>
#include <vector>

namespace ParamTest {

/** Counts each message id it was notified of. */
class RecordingObserver: public Object
{
public:
	std::vector<std::string> messages;

	void notify (ISubject*, IMessage& message) override { messages.push_back (message.getID ().str ()); }
	int count (const char* id) const
	{
		int n = 0;
		for (const std::string& m : messages)
			n += m == id;
		return n;
	}
};

/** A parameter's owner: the values the parameter held at each paramChanged,
    each edit gesture, and every message notified at once. */
class RecordingController: public RecordingObserver,
						   public IController
{
public:
	std::vector<Variant> seen; ///< the value at each paramChanged
	std::vector<bool> edits;   ///< begin (true) or end (false)

	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<Object, IController> (this, iid, object);
	}
	DELEGATE_REFCOUNT (Object)

	tresult paramChanged (IParameter* param) override
	{
		seen.push_back (param->getValue ());
		return kResultOk;
	}
	void paramEdit (IParameter*, bool begin) override { edits.push_back (begin); }

	int changes () const { return count ("changed"); }
	int updates () const { return int (seen.size ()); }
	void clear ()
	{
		seen.clear ();
		edits.clear ();
		messages.clear ();
	}
};

/** Connects the parameter to the controller with kNotifyController, so that
    every "changed" is counted at the controller as it happens. */
inline void watch (IParameter& param, RecordingController& controller)
{
	param.connect (&controller, 100);
	param.setFlag (IParameter::kNotifyController, true);
}

/** Prints numbers as "<value>", reads "ok <number>"; normalized or plain. */
class ProbeFormatter: public Formatter
{
public:
	explicit ProbeFormatter (bool normalized)
	: normalized (normalized)
	{}

	bool isNormalized () const override { return normalized; }
	bool print (String& text, const Variant& value) const override
	{
		char buffer[64];
		std::snprintf (buffer, sizeof (buffer), "<%g>", numberOf (value));
		text = String (buffer);
		return true;
	}
	bool scan (Variant& value, const String& text) const override
	{
		char buffer[64] = {};
		text.toASCII (buffer, sizeof (buffer));
		double read = 0;
		if (std::sscanf (buffer, "ok %lf", &read) != 1)
			return false;
		value = Variant (read);
		return true;
	}

private:
	bool normalized;
};

inline int32_t pump ()
{
	return GetSignalHandler ()->processPending ();
}

/** A string Variant that holds its text. */
inline Variant text (const char* ascii)
{
	return Variant (String (ascii).getObject (), true);
}

inline std::string textOf (const IParameter& param)
{
	String out;
	param.getString (out);
	char buffer[256] = {};
	out.toASCII (buffer, sizeof (buffer));
	return buffer;
}

} // namespace ParamTest
