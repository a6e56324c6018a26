#pragma once
// Objects for ownership and ordering tests: one that records its
// destruction, one with a key that orders, compares and prints it.

#include "core/object/Object.h"
#include "core/values/String.h"

#include <string>
#include <vector>

namespace TestSupport {

class ProbeObject: public Object
{
public:
	explicit ProbeObject (std::vector<std::string>* log = nullptr, std::string name = {})
	: log (log),
	  name (std::move (name))
	{}
	~ProbeObject () override
	{
		if (log)
			log->push_back (name);
	}

private:
	std::vector<std::string>* log;
	std::string name;
};

/** Ordered and equal by key; its text is its label. */
class KeyedObject: public Object
{
public:
	KeyedObject (int key, std::string label = {})
	: key (key),
	  label (std::move (label))
	{}

	int key;
	std::string label;

	Object* clone () const override { return new KeyedObject (key, label); }
	bool equals (const Object& other) const override
	{
		auto* keyed = dynamic_cast<const KeyedObject*> (&other);
		return keyed && keyed->key == key;
	}
	int compare (const Object& other) const override
	{
		auto* keyed = dynamic_cast<const KeyedObject*> (&other);
		int otherKey = keyed ? keyed->key : 0;
		return key < otherKey ? -1 : key > otherKey ? 1 : 0;
	}
	bool toString (String& text, int) const override
	{
		text = String (label.c_str ());
		return true;
	}
};

} // namespace TestSupport
