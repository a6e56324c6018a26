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
	Archive& archive;
	IAttributeHandler& writer;

	bool writeObject (const String& key, const Attributes& attributes);
	/** An empty key at the top writes a top-level array. */
	bool writeList (const String& key, const AttributeQueue& queue);
	bool writeValue (const String& key, const Variant& value);
};
