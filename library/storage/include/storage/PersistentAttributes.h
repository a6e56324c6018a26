#pragma once
// An attribute list that archives itself as a sequence of Attribute objects
// (queued under the empty key) instead of as its own tree; keys stay as given.

#include "storage/Attributes.h"

class PersistentAttributes: public Attributes
{
	DECLARE_CLASS (PersistentAttributes, Attributes)

public:
	PersistentAttributes () = default;
	PersistentAttributes (const PersistentAttributes& other) = default;

	void makeValidKey (MutableCString& key) const override {}
	Object* clone () const override;
	bool load (const Storage& storage) override;
	bool save (const Storage& storage) const override;

	static constexpr UID kClassUID {0x9B8AA2E3, 0x36FD, 0x4FCB, 0xB1, 0xDF, 0xDE, 0x71, 0xE1, 0xA5, 0x46, 0xB3};
};
