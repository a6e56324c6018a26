/*
 * Holds a list of interface pointers, with one reference per non-null element, and hands it out as
 * IUnknownList. The function at the end turns an arbitrary interface into such a list, building an
 * InterfaceList when the object does not offer one itself.
 */
#include "core/object/InterfaceList.h"
#include "RefCountedIterator.h"
#include "core/values/Variant.h"

namespace {

/** Walks the elements by node; does not hold the list. */
class ListWalker final: public RefCountedIterator
{
public:
	explicit ListWalker (Core::LinkedList<IUnknown*>::Node* first)
	: current (first)
	{}

	bool done () override { return current == nullptr; }
	IUnknown* nextUnknown () override
	{
		if (current == nullptr)
			return nullptr;
		IUnknown* element = current->value;
		// Steps on before returning, so the caller may remove the element just received; removing
		// the one after it would leave current on a dead node.
		current = current->next;
		return element;
	}

private:
	Core::LinkedList<IUnknown*>::Node* current;
};

} // namespace

InterfaceList::~InterfaceList ()
{
	removeAll ();
}

tresult InterfaceList::queryInterface (UIDRef iid, void** object)
{
	if (object && (iid == IUnknownList::kIID || iid == IContainer::kIID))
	{
		*object = static_cast<IUnknownList*> (this);
		retain ();
		return kResultOk;
	}
	return RefCounted::queryInterface (iid, object);
}

IIterator* InterfaceList::newIteratorUnknown ()
{
	return new (std::nothrow) ListWalker (elements.getHead ());
}

IUnknown* InterfaceList::getFirst () const
{
	return elements.getHead () ? elements.getHead ()->value : nullptr;
}

IUnknown* InterfaceList::getLast () const
{
	return elements.getTail () ? elements.getTail ()->value : nullptr;
}

// Compares object identity through isSameObject, whereas remove looks for the exact pointer value.
bool InterfaceList::contains (IUnknown* element) const
{
	for (IUnknown* held : elements)
		if (isSameObject (held, element))
			return true;
	return false;
}

// With share the list takes a reference of its own; without it, the list takes over the caller's.
// If appending fails, the caller's reference is unchanged.
bool InterfaceList::add (IUnknown* element, bool share)
{
	if (!elements.append (element))
		return false;
	if (share && element)
		element->retain ();
	return true;
}

// Does not release the element, so the reference the list held passes to the caller.
bool InterfaceList::remove (IUnknown* element)
{
	return elements.removeValue (element);
}

void InterfaceList::removeAll ()
{
	// Emptied first, so that an element's destructor finds the list consistent.
	while (auto* head = elements.getHead ())
	{
		IUnknown* element = head->value;
		elements.removeNode (head);
		if (element)
			element->release ();
	}
}

// The caller owns one reference to the result, be it the object's own list or a new one. A value
// array contributes only its non-null objects: 5, object A and a null object give a list holding
// just A. Other objects become a list of one.
IUnknownList* asUnknownList (IUnknown* unknown)
{
	if (unknown == nullptr)
		return nullptr;
	void* found = nullptr;
	if (unknown->queryInterface (IUnknownList::kIID, &found) == kResultOk && found)
		return static_cast<IUnknownList*> (found);

	auto* list = new (std::nothrow) InterfaceList;
	if (list == nullptr)
		return nullptr;
	if (unknown->queryInterface (IValueArray::kIID, &found) == kResultOk && found)
	{
		AutoPtr<IValueArray> values (static_cast<IValueArray*> (found));
		int32_t count = values->countValues ();
		for (int32_t i = 0; i < count; i++)
		{
			Variant value;
			if (values->getValue (value, i) && value.isObject () && value.getObject ())
				list->add (value.getObject (), true);
		}
		return list;
	}
	list->add (unknown, true);
	return list;
}
