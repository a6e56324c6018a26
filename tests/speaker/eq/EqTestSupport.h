#pragma once
// EQ blocks for the tests: a component of any EQ class with the device
// parameters of its bands and filters, and its definition read from JSON.

#include "speaker/eq/EQComponent.h"

#include "core/object/IMessage.h"
#include "core/object/Object.h"
#include "core/streams/MemoryStreamObject.h"
#include "core/values/Variant.h"
#include "params/IListParam.h"
#include "params/IParameter.h"
#include "platform/system/SignalHandler.h"
#include "storage/Attributes.h"
#include "storage/JsonArchive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace eqtest {

inline AutoPtr<Attributes> parseJson (const std::string& json)
{
	AutoPtr<Core::IO::MemoryStreamObject> stream (new Core::IO::MemoryStreamObject);
	stream->write (json.data (), int32_t (json.size ()));
	stream->seek (0, 0);
	AutoPtr<Attributes> attributes (new Attributes);
	JsonArchive archive (stream);
	EXPECT_TRUE (archive.readAttributes (CString (), *attributes)) << json;
	return attributes;
}

inline void deliver ()
{
	while (GetSignalHandler ()->processPending () > 0)
	{}
}

/** Band n's parameters "eqtypeN" (list of the type names), "gainN", "qN", "freqN", "onN". */
inline void addBandParams (EQComponent& eq, int bands, const std::vector<const char*>& typeNames)
{
	ParamContainer& list = eq.getParams ();
	for (int n = 1; n <= bands; n++)
	{
		const std::string i = std::to_string (n);
		IParameter* type = list.addList (CString (("eqtype" + i).c_str ()), 0);
		IListParam* entries = nullptr;
		if (type->queryInterface (IListParam::kIID, reinterpret_cast<void**> (&entries)) == kResultOk)
		{
			for (const char* name : typeNames)
				entries->addString (String (name), -1);
			entries->release ();
		}
		type->setMax (Variant (int32_t (typeNames.size ()) - 1));
		list.addFloat (CString (("gain" + i).c_str ()), 0, -15., 15.);
		list.addFloat (CString (("q" + i).c_str ()), 0, 0.1, 12.5);
		list.addFloat (CString (("freq" + i).c_str ()), 0, 20., 20000.);
		list.addInteger (0, 1, CString (("on" + i).c_str ()), 0);
	}
}

/** The definition of an EQ with n bands over those parameters. */
inline std::string bandsJson (int count, int listed)
{
	std::string json = "{\"numBands\":" + std::to_string (count) + ",\"bands\":[";
	for (int n = 1; n <= listed; n++)
	{
		const std::string i = std::to_string (n);
		json += std::string (n > 1 ? "," : "") + "{\"type\":\"eqtype" + i + "\",\"gain\":\"gain" + i + "\",\"q\":\"q" +
		        i + "\",\"freq\":\"freq" + i + "\",\"active\":\"on" + i + "\"}";
	}
	return json + "]";
}

/** Records the ids and first arguments of the messages a component signals. */
class SignalLog: public Object
{
public:
	std::vector<std::string> ids;
	std::vector<int64_t> args;
	void notify (ISubject*, IMessage& message) override
	{
		ids.push_back (message.getID ().str ());
		args.push_back (message.getArgCount () > 0 ? message.getArg (0).asInt () : -1);
	}
	int count (const char* id) const
	{
		int n = 0;
		for (const std::string& s : ids)
			n += s == id;
		return n;
	}
	void clear ()
	{
		ids.clear ();
		args.clear ();
	}
};

} // namespace eqtest
