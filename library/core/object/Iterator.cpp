/*
 * Provides the script and interface side of iterators, plus wrappers that keep what they walk
 * alive. Iterator maps script calls onto first, last, next, previous and done; ForwardingIterator
 * passes these to an inner iterator it retains; ContainerIterator also retains the container, so a
 * script can go on iterating after its other references to the container are gone.
 */
#include "core/object/Iterator.h"
#include "core/object/Container.h"
#include "core/object/Message.h"
#include "core/values/Variant.h"

DEFINE_CLASS_ABSTRACT (Iterator, Object, "Iterator");
DEFINE_CLASS_ABSTRACT (EmptyIterator, Iterator, "EmptyIterator");
DEFINE_CLASS_ABSTRACT (ForwardingIterator, Iterator, "ForwardingIterator");
DEFINE_CLASS_ABSTRACT (ContainerIterator, ForwardingIterator, "ContainerIterator");

namespace {

const ClassRecord::MethodRow iteratorMethods[] = {
	{"done", "", nullptr},  {"first", "", nullptr},     {"last", "", nullptr},
	{"next", "", "Object"}, {"previous", "", "Object"}, {nullptr, nullptr, nullptr},
};

const bool iteratorTablesSet = (Iterator::classRecord.setMethodTable (iteratorMethods), true);

} // namespace

tresult Iterator::queryInterface (UIDRef iid, void** object)
{
	if (object && iid == IIterator::kIID)
	{
		*object = static_cast<IIterator*> (this);
		retain ();
		return kResultOk;
	}
	return Object::queryInterface (iid, object);
}

// Null can mean the end or an empty element, so loops should test done () instead of the returned
// pointer.
IUnknown* Iterator::nextUnknown ()
{
	Object* object = next ();
	return object ? object->asObject () : nullptr;
}

bool Iterator::invokeMethod (Variant& result, IMessage& message)
{
	if (messageIdEquals (message, "done"))
	{
		// Scripts receive the state as the integer 1 or 0. The calls first and last below leave
		// the result untouched.
		result.setInt (done () ? 1 : 0);
		return true;
	}
	if (messageIdEquals (message, "first"))
	{
		first ();
		return true;
	}
	if (messageIdEquals (message, "last"))
	{
		last ();
		return true;
	}
	if (messageIdEquals (message, "next") || messageIdEquals (message, "previous"))
	{
		Object* element = messageIdEquals (message, "next") ? next () : previous ();
		result.setObject (element ? element->asObject () : nullptr);
		return true;
	}
	return Object::invokeMethod (result, message);
}

ForwardingIterator::ForwardingIterator (Iterator* inner)
: inner (inner)
{
	if (inner)
		inner->retain ();
}

ForwardingIterator::~ForwardingIterator ()
{
	if (inner)
		inner->release ();
}

void ForwardingIterator::first ()
{
	if (inner)
		inner->first ();
}

void ForwardingIterator::last ()
{
	if (inner)
		inner->last ();
}

Object* ForwardingIterator::next ()
{
	return inner ? inner->next () : nullptr;
}

Object* ForwardingIterator::previous ()
{
	return inner ? inner->previous () : nullptr;
}

// Without an inner iterator this reports the end at once, so a loop on done () does not run.
bool ForwardingIterator::done ()
{
	return inner ? static_cast<IIterator*> (inner)->done () : true;
}

ContainerIterator::ContainerIterator (Iterator* inner, Container* container)
: ForwardingIterator (inner),
  container (container)
{
	// The inner iterator need not hold the container, so this reference keeps the walked storage
	// in place.
	if (container)
		container->retain ();
}

ContainerIterator::~ContainerIterator ()
{
	// The inner iterator walks the container's storage: it goes first.
	if (inner)
		inner->release ();
	// The base destructor runs after this body and releases inner if it is set; clearing it
	// prevents a second release.
	inner = nullptr;
	if (container)
		container->release ();
}
