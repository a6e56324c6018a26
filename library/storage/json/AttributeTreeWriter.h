#pragma once
// Drives a JSON or UBJSON writer over an attribute tree: lists become
// objects, queues arrays, other objects typed objects or null.

#include "text/json/IAttributeHandler.h"

#include <cstdint>

class Archive;
class Attributes;
class AttributeQueue;
class String;
class Variant;

struct AttributeTreeWriter
{
	/** The nesting of objects and arrays that the JSON and UBJSON readers
	    take: a deeper tree is refused, since it could never be read back. */
	static constexpr int32_t kMaxDepth = 1000;

	Archive& archive;
	IAttributeHandler& writer;
	int32_t depth = 0;

	bool writeObject (const String& key, const Attributes& attributes);
	/** An empty key at the top writes a top-level array. */
	bool writeList (const String& key, const AttributeQueue& queue);
	bool writeValue (const String& key, const Variant& value);
};
