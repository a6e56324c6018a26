/*
 * Builds an attribute tree from the events of a parser: objects become Attributes, arrays become
 * AttributeQueue, and values go into whichever container is open. A stack holds the open
 * containers, the innermost on top; a start call links its new container into the tree before
 * pushing it, and the matching end call pops it. The stack only borrows its pointers, since the
 * tree owns the containers.
 */
#include "storage/AttributeTreeBuilder.h"
#include "storage/AttributeQueue.h"
#include "storage/Attributes.h"

DEFINE_CLASS_ABSTRACT (AttributeTreeBuilder, Object, "AttributeTreeBuilder");

AttributeTreeBuilder::AttributeTreeBuilder (Attributes& root, bool pushRoot)
: root (root),
  stack (5)
{
	// With the root pushed, the first startObject makes a list inside it; otherwise the first
	// startObject opens the root itself.
	if (pushRoot)
		push (true, &root);
}

tresult AttributeTreeBuilder::queryInterface (UIDRef iid, void** object)
{
	QUERY_INTERFACE (IAttributeHandler)
	return Object::queryInterface (iid, object);
}

const MutableCString& AttributeTreeBuilder::asciiKey (const String& key)
{
	IString* object = key.getObject ();
	// Keys are matched by string object, not by text. The shift drops low address bits that
	// aligned objects tend to share: 0x1000 and 0x1010 give 0x100 and 0x101, hence neighbouring
	// slots.
	KeyCacheEntry& entry = keyCache[(reinterpret_cast<uintptr_t> (object) >> 4) % kKeyCacheSize];
	if (entry.key.getObject () != object)
	{
		entry.name = MutableCString (key, TextEncoding::kASCII);
		entry.key = key;
	}
	// The reference holds this name until another key takes the slot, so callers use it at once.
	return entry.name;
}

void AttributeTreeBuilder::push (bool isList, Object* container)
{
	stack.add ({static_cast<uint8_t> (isList ? 1 : 0), container});
}

void AttributeTreeBuilder::pop ()
{
	if (!stack.isEmpty ())
		stack.removeAt (stack.count () - 1);
}

void AttributeTreeBuilder::addToTop (const CString& key, Object* container)
{
	// The tree takes over the new container's only reference.
	Variant value (container->asUnknown ());
	if (stack.isEmpty ())
		root.setAttribute (key, value, IAttributeList::kTakeReference);
	else
	{
		// The flag decides which cast is right; a queue takes the value without the key.
		Entry top = stack.at (stack.count () - 1);
		if (top.isList)
			static_cast<Attributes*> (top.container)->setAttribute (key, value, IAttributeList::kTakeReference);
		else
			static_cast<AttributeQueue*> (top.container)->addValue (value, IAttributeList::kTakeReference);
	}
}

bool AttributeTreeBuilder::startObject (const String& key)
{
	if (stack.isEmpty ())
	{
		push (true, &root);
		return true;
	}
	Attributes* nested = new Attributes;
	addToTop (asciiKey (key), nested);
	push (true, nested);
	return true;
}

bool AttributeTreeBuilder::endObject (const String& key)
{
	pop ();
	return true;
}

bool AttributeTreeBuilder::startArray (const String& key)
{
	AttributeQueue* queue = new AttributeQueue;
	addToTop (asciiKey (key), queue);
	push (false, queue);
	return true;
}

bool AttributeTreeBuilder::endArray (const String& key)
{
	pop ();
	return true;
}

bool AttributeTreeBuilder::setValue (const String& key, const Variant& value)
{
	// A value outside any container is dropped without stopping the parse.
	if (stack.isEmpty ())
		return true;
	addValue (asciiKey (key), value);
	return true;
}

bool AttributeTreeBuilder::setValue (const char* key, const Variant& value)
{
	if (stack.isEmpty ())
		return true;
	addValue (MutableCString (key), value);
	return true;
}

void AttributeTreeBuilder::addValue (const CString& key, const Variant& value)
{
	Entry top = stack.at (stack.count () - 1);
	if (top.isList)
		static_cast<Attributes*> (top.container)->setAttribute (key, value, IAttributeList::kBorrow);
	else
		static_cast<AttributeQueue*> (top.container)->addValue (value, IAttributeList::kBorrow);
}
