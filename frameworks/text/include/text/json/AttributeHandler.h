#pragma once
// The event vocabulary that the JSON and UBJSON readers deliver and that their
// writers take: start and end of an object or an array, and named scalar
// values. Names and texts are zero-terminated UTF-8, never null when a reader
// calls; the empty name stands for the root and for array elements. The
// stream readers pass flags 0.

#include <cstdint>

namespace Core {

class AttributeHandler
{
public:
	virtual bool startObject (const char* name, int32_t flags) = 0;
	virtual bool endObject (const char* name, int32_t flags) = 0;
	virtual bool startArray (const char* name, int32_t flags) = 0;
	virtual bool endArray (const char* name, int32_t flags) = 0;
	virtual bool setInt (const char* name, int64_t value, int32_t flags) = 0;
	virtual bool setFloat (const char* name, double value, int32_t flags) = 0;
	virtual bool setBool (const char* name, bool value, int32_t flags) = 0;
	virtual bool setString (const char* name, const char* text, int32_t flags) = 0;
	virtual bool setNull (const char* name, int32_t flags) = 0;

protected:
	~AttributeHandler () = default;
};

/** Declares the overrides of every event, for a handler that defines them all in its source file. */
#define DECLARE_ATTRIBUTE_HANDLER                                                                                      \
	bool startObject (const char* name, int32_t flags) override;                                                       \
	bool endObject (const char* name, int32_t flags) override;                                                         \
	bool startArray (const char* name, int32_t flags) override;                                                        \
	bool endArray (const char* name, int32_t flags) override;                                                          \
	bool setInt (const char* name, int64_t value, int32_t flags) override;                                             \
	bool setFloat (const char* name, double value, int32_t flags) override;                                            \
	bool setBool (const char* name, bool value, int32_t flags) override;                                               \
	bool setString (const char* name, const char* text, int32_t flags) override;                                       \
	bool setNull (const char* name, int32_t flags) override;

namespace Text {
namespace Json {

/** Where readers send their messages; position is the count of characters
    taken (the stream position for binary input). */
class ErrorSink
{
public:
	virtual void report (int64_t position, const char* message) = 0;

protected:
	~ErrorSink () = default;
};

} // namespace Json
} // namespace Text
} // namespace Core
