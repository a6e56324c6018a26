#pragma once
// Hands the readers' events to the program's IAttributeHandler: names and
// texts turn from UTF-8 into Strings, values into Variants (booleans as the
// integers 0 and 1, null as an empty Variant). The handler's answers are not
// looked at; messages are dropped.

#include "text/json/AttributeHandler.h"
#include "text/json/IAttributeHandler.h"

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

	DECLARE_ATTRIBUTE_HANDLER

	void report (int64_t position, const char* message) override {}

private:
	IAttributeHandler* handler;
};

} // namespace Json
} // namespace Text
} // namespace Core
