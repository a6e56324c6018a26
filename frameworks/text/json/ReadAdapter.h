#pragma once
// Hands the readers' events to the program's IAttributeHandler: names and
// texts turn from UTF-8 into Strings, values into Variants (booleans as the
// integers 0 and 1, null as an empty Variant). The handler's answers are not
// looked at; messages are dropped.
//
// Names repeat (every array element has the empty name, objects of one kind
// share their keys), so the adapter keeps the empty name and recent keys as
// Strings for the whole parse instead of making one per event. A text value
// is lent to the handler for the call: when the handler keeps no reference
// to it, its object carries the next text.

#include "text/json/AttributeHandler.h"
#include "text/json/IAttributeHandler.h"
#include "core/values/String.h"

class StringObject;

namespace Core {
namespace Text {
namespace Json {

class ReadAdapter final: public AttributeHandler,
						 public ErrorSink
{
public:
	/** The handler is not retained: it lives for the one parse. */
	explicit ReadAdapter (IAttributeHandler* handler)
	: handler (handler)
	{}
	~ReadAdapter ();
	ReadAdapter (const ReadAdapter&) = delete;
	ReadAdapter& operator= (const ReadAdapter&) = delete;

	DECLARE_ATTRIBUTE_HANDLER

	void report (int64_t position, const char* message) override {}

private:
	static constexpr int32_t kKeySlots = 64;
	static constexpr int32_t kMaxKeptKey = 31; ///< longer keys are made for each event

	struct Key
	{
		int32_t length = -1;
		char text[kMaxKeptKey];
		String name;
	};

	IAttributeHandler* handler;
	String emptyName;
	String longName; ///< the last name too long to keep
	Key keys[kKeySlots];
	/** The last text object when the handler kept no reference to it: the
	    next text is written into it instead of a new one. */
	StringObject* spare = nullptr;

	/** The name as a String, from the kept ones when it was seen before. */
	const String& nameOf (const char* name);
};

} // namespace Json
} // namespace Text
} // namespace Core
