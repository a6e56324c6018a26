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
	explicit ReadAdapter (IAttributeHandler* handler) : handler (handler) {}

	bool startObject (const char* name, int32_t flags) override;
	bool endObject (const char* name, int32_t flags) override;
	bool startArray (const char* name, int32_t flags) override;
	bool endArray (const char* name, int32_t flags) override;
	bool setInt (const char* name, int64_t value, int32_t flags) override;
	bool setFloat (const char* name, double value, int32_t flags) override;
	bool setBool (const char* name, bool value, int32_t flags) override;
	bool setString (const char* name, const char* text, int32_t flags) override;
	bool setNull (const char* name, int32_t flags) override;

	void report (int64_t position, const char* message) override {}

private:
	IAttributeHandler* handler;
};

} // namespace Json
} // namespace Text
} // namespace Core
