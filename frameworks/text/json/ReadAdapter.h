#pragma once
// Hands the readers' events to the program's IAttributeHandler: names and
// texts turn into Strings (names from UTF-8, texts from UTF-8 or, from the
// JSON reader, straight from UTF-16 units), values into Variants (booleans as
// the integers 0 and 1, null as an empty Variant). The handler's answers are
// not looked at; messages are dropped.
//
// Names repeat (every array element has the empty name, objects of one kind
// share their keys), so the adapter keeps the empty name and recent keys as
// Strings for the whole parse instead of making one per event. A text value
// is lent to the handler for the call: when the handler keeps no copy of it,
// its object carries the next text, without counting references.

#include "text/json/AttributeHandler.h"
#include "text/json/IAttributeHandler.h"
#include "json/JsonReader.h"
#include "core/values/String.h"
#include "core/values/Variant.h"

class StringObject;

namespace Core {
namespace Text {
namespace Json {

class ReadAdapter final: public AttributeHandler,
						 public TextUnitsHandler,
						 public ErrorSink
{
public:
	/** The handler is not retained: it lives for the one parse. */
	explicit ReadAdapter (IAttributeHandler* handler);
	~ReadAdapter ();
	ReadAdapter (const ReadAdapter&) = delete;
	ReadAdapter& operator= (const ReadAdapter&) = delete;

	DECLARE_ATTRIBUTE_HANDLER
	uchar* reserveText (int32_t written, int32_t count) override;
	void setText (const char* name, int32_t count) override;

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
	/** The empty text, as every empty value is passed. */
	Variant emptyText;
	/** The value passed for the last text, holding the one reference to its
	    object. When the handler kept no copy, the next text is written into
	    the same object; otherwise a new one is made. */
	Variant text;
	StringObject* textObject = nullptr; ///< the object text holds, or null

	/** The name as a String, from the kept ones when it was seen before. */
	const String& nameOf (const char* name);
	/** Makes sure that text holds the one reference to textObject, with a
	    new object when the handler kept the last one; false when memory is
	    short. */
	bool takeTextObject ();
};

} // namespace Json
} // namespace Text
} // namespace Core
