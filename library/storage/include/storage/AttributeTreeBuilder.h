#pragma once
// Builds an attribute tree from the events of a JSON or UBJSON reader: objects
// become nested Attributes, arrays AttributeQueues of values with empty keys.
// The top-level object fills the root itself; a top-level array is stored in
// the root under the empty key.

#include "core/object/Object.h"
#include "core/portable/Vector.h"
#include "core/values/CString.h"
#include "core/values/String.h"
#include "text/json/IAttributeHandler.h"

class Attributes;

class AttributeTreeBuilder: public Object,
							public IAttributeHandler
{
	DECLARE_CLASS (AttributeTreeBuilder, Object)

public:
	/** With pushRoot the root is the open object at once, else the first startObject opens it. */
	AttributeTreeBuilder (Attributes& root, bool pushRoot = false);
	AttributeTreeBuilder (const AttributeTreeBuilder&) = delete;
	AttributeTreeBuilder& operator= (const AttributeTreeBuilder&) = delete;

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	// Each answers true.
	bool startObject (const String& key) override;
	bool endObject (const String& key) override;
	bool startArray (const String& key) override;
	bool endArray (const String& key) override;
	bool setValue (const String& key, const Variant& value) override;
	bool setValue (const char* key, const Variant& value) override;

protected:
	Attributes& root;

private:
	struct Entry
	{
		uint8_t isList = 1; ///< 1 an Attributes, 0 an AttributeQueue
		Object* container = nullptr;
	};
	Core::Vector<Entry> stack;

	// Readers hand the same String object for a key they saw before, so the
	// 8-bit form of recent keys is kept by object for the length of one read.
	// The cache holds each String, so an address is never reused meanwhile.
	struct KeyCacheEntry
	{
		String key;
		MutableCString name;
	};
	static constexpr int32_t kKeyCacheSize = 32;
	KeyCacheEntry keyCache[kKeyCacheSize];

	/** The key converted to 8-bit ASCII (a counted copy). */
	const MutableCString& asciiKey (const String& key);

	/** Stores a new container under the key of the open one. */
	void addToTop (const CString& key, Object* container);
	/** Stores a scalar under the key of the open container (the stack is not empty). */
	void addValue (const CString& key, const Variant& value);
	void push (bool isList, Object* container);
	void pop ();
};
