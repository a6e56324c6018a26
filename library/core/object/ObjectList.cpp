/*
 * Implements a linked list of Object pointers, its iterator, and a stack that differs here only in
 * what clone creates. The list tracks one registered iterator: the first one constructed takes the
 * place, and others created meanwhile stay unregistered. The registered iterator is moved on when
 * its object is removed and is told when the list dies. An unregistered one gets neither, so it
 * must not outlive the list or stand on a node being removed.
 */
#include "core/object/ObjectList.h"

#include "core/portable/Vector.h"

DEFINE_CLASS (ObjectList, Container, "ObjectList");
DEFINE_CLASS (ObjectStack, ObjectList, "ObjectStack");
DEFINE_CLASS_ABSTRACT (ListIterator, Iterator, "ListIterator");

ObjectList::~ObjectList ()
{
	removeAll ();
	// The iterator's destructor calls back through this pointer; null keeps it from reaching a
	// list that no longer exists.
	if (registered)
		registered->list = nullptr;
}

Object* ObjectList::clone () const
{
	auto* copy = new ObjectList;
	copy->copyFrom (*this);
	return copy;
}

Object* ObjectStack::clone () const
{
	// Without this override a cloned stack would come back as a plain ObjectList.
	auto* copy = new ObjectStack;
	copy->copyFrom (*this);
	return copy;
}

Iterator* ObjectList::newIterator () const
{
	return new ListIterator (*this);
}

Object* ObjectList::at (int32_t index) const
{
	if (index < 0)
		return nullptr; // walks off the end
	return nodes.at (index);
}

int32_t ObjectList::indexOf (const Object* object) const
{
	if (object == nullptr)
		return -1;
	int32_t index = 0;
	for (auto* node = nodes.getHead (); node; node = node->next, index++)
		if (node->value && node->value->equals (*object))
			return index;
	return -1;
}

int32_t ObjectList::indexOfIdentical (const Object* object) const
{
	int32_t index = 0;
	for (auto* node = nodes.getHead (); node; node = node->next, index++)
		if (node->value == object)
			return index;
	return -1;
}

Object* ObjectList::findEqual (const Object* object) const
{
	if (object == nullptr)
		return nullptr;
	for (auto* node = nodes.getHead (); node; node = node->next)
		if (node->value && node->value->equals (*object))
			return node->value;
	return nullptr;
}

bool ObjectList::remove (Object* object)
{
	Nodes::Node* node = nodes.findNode (object);
	if (node == nullptr)
		return false;
	// The registered iterator standing on that object steps past it first.
	if (registered && registered->position.current && registered->position.current->value == object)
		registered->next ();
	// Only the node goes; the object is not released even with cleanup on, so the caller takes
	// over any reference the list held.
	nodes.removeNode (node);
	return true;
}

void ObjectList::removeAll ()
{
	// Emptied before anything is released, so a destructor that reaches back
	// into the list finds it consistent; the registered iterator is done.
	Core::Vector<Object*> held;
	// With cleanup off nothing is collected, so the release loop below has nothing to do and the
	// objects stay untouched.
	if (isObjectCleanup ())
		for (auto* node = nodes.getHead (); node; node = node->next)
			held.add (node->value);
	nodes.removeAll ();
	for (Object* object : held)
		if (object)
			object->release ();
}

bool ObjectList::addSorted (Object* object)
{
	if (object == nullptr)
		return false;
	// Stops at the first greater element, so an object equal to existing ones is placed behind
	// them.
	for (auto* node = nodes.getHead (); node; node = node->next)
		if (node->value && node->value->compare (*object) > 0)
			return nodes.insertBefore (node, object);
	return add (object);
}

bool ObjectList::addTracked (Object* object)
{
	// Added before the iterator is checked, so that last works on a list that already contains the
	// new object.
	bool added = add (object);
	if (registered && registered->done ())
		registered->last ();
	return added;
}

void ObjectList::registerIterator (ListIterator* iterator)
{
	if (registered)
		return;
	registered = iterator;
	nodes.registerIterator (&iterator->position);
}

void ObjectList::unregisterIterator (ListIterator* iterator)
{
	// Every iterator calls this on destruction while its list pointer is set, including those that
	// never got the place; they must not end another's registration.
	if (registered != iterator)
		return;
	nodes.unregisterIterator (&iterator->position);
	registered = nullptr;
}

//------------------------------------------------------------------------------------------------

ListIterator::ListIterator (const ObjectList& source)
: list (const_cast<ObjectList*> (&source))
{
	position.current = list->nodes.getHead ();
	// Registering writes to the list, which is why the const source was cast above.
	list->registerIterator (this);
}

ListIterator::~ListIterator ()
{
	if (list)
		list->unregisterIterator (this);
}

Object* ListIterator::next ()
{
	// A null result can mean the end or a stored null element. Once the position is null, previous
	// cannot lead back either.
	auto* node = position.current;
	if (node == nullptr)
		return nullptr;
	position.current = node->next;
	return node->value;
}

Object* ListIterator::previous ()
{
	auto* node = position.current;
	if (node == nullptr)
		return nullptr;
	position.current = node->previous;
	return node->value;
}
