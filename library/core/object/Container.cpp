/*
 * Supplies what containers share on top of the storage their subclasses provide: bulk copying,
 * saving and loading through an exchangeable archiver, and access from scripts. The shared code
 * works through add, at, findEqual and newIterator. Scripts reach it by name through getProperty
 * and invokeMethod, and names not handled here go on to Object.
 */
#include "core/object/Container.h"
#include "core/object/Message.h"
#include "core/values/String.h"
#include "core/values/Variant.h"

#include <cmath>

DEFINE_CLASS_ABSTRACT (Container, Object, "Container");

namespace {

const ClassRecord::MethodRow containerMethods[] = {
	{"at", "index", "Object"},
	{"findEqual", "object_or_string", "Object"},
	{"newIterator", "", "Iterator"},
	{nullptr, nullptr, nullptr},
};
const ClassRecord::PropertyRow containerProperties[] = {{"count", 0, nullptr}, {nullptr, 0, nullptr}};

// The comma expression runs both setters during static initialization. It must stay below the
// class definition macro, since statics of one unit are built from top to bottom and the record
// has to exist first.
const bool containerTablesSet = (Container::classRecord.setMethodTable (containerMethods),
                                 Container::classRecord.setPropertyTable (containerProperties), true);

// Not owned: an installed archiver must outlive its use here. While it is null, save and load fall
// back to Object.
const Container::Archiver* installedArchiver = nullptr;

} // namespace

void Container::setArchiver (const Archiver* archiver)
{
	installedArchiver = archiver;
}

bool Container::save (const Storage& storage) const
{
	return installedArchiver ? installedArchiver->save (*this, storage) : Object::save (storage);
}

bool Container::load (const Storage& storage)
{
	return installedArchiver ? installedArchiver->load (*this, storage) : Object::load (storage);
}

tresult Container::queryInterface (UIDRef iid, void** object)
{
	if (object && iid == IContainer::kIID)
	{
		*object = static_cast<IContainer*> (this);
		retain ();
		return kResultOk;
	}
	return Object::queryInterface (iid, object);
}

IIterator* Container::newIteratorUnknown ()
{
	Iterator* iterator = newIterator ();
	return iterator ? static_cast<IIterator*> (iterator) : nullptr;
}

// The mode decides who owns the added elements: kAddClones adds copies, kAddShared adds the same
// objects with one more reference, and other modes add the bare pointers without retaining them.
void Container::addAll (const Container& other, int32_t mode)
{
	AutoPtr<Iterator> iterator (other.newIterator ());
	if (!iterator)
		return;
	while (!iterator->done ())
	{
		Object* object = iterator->next ();
		if (mode == kAddClones)
		{
			Object* copy = object ? object->clone () : nullptr;
			// A refused clone has no other owner, so it is released here.
			if (copy && !add (copy))
				copy->release ();
			continue;
		}
		if (!add (object))
			continue;
		// Retained only after add has succeeded; a refused element would otherwise keep a
		// reference that nobody releases.
		if (mode == kAddShared && object)
			object->retain ();
	}
}

// Elements already in this container stay; the clones are added to them.
void Container::copyFrom (const Container& other)
{
	addAll (other, kAddClones);
	setObjectCleanup (other.isObjectCleanup ());
}

// Turns a script argument into an index: 2.9 gives 2, -0.5 gives 0, and a value that is not a
// number gives 0. Numbers outside the 32-bit range, such as 3000000000, give -1 instead of being
// cut down to a wrong index; a NaN fails both comparisons and gives -1 too.
int32_t Container::scriptIndex (const Variant& value)
{
	if (value.isInt ())
	{
		int64_t index = value.getInt ();
		return index >= INT32_MIN && index <= INT32_MAX ? int32_t (index) : -1;
	}
	if (value.isFloat ())
	{
		double index = std::trunc (value.getFloat ());
		return index >= INT32_MIN && index <= INT32_MAX ? int32_t (index) : -1;
	}
	return 0;
}

bool Container::getProperty (Variant& value, const CString& name)
{
	if (name == "count")
	{
		value.setInt (count ());
		return true;
	}
	return Object::getProperty (value, name);
}

bool Container::invokeMethod (Variant& result, IMessage& message)
{
	if (messageIdEquals (message, "at"))
	{
		Object* element = at (scriptIndex (message.getArg (0)));
		result.setObject (element ? element->asObject () : nullptr);
		return true;
	}
	if (messageIdEquals (message, "findEqual"))
	{
		const Variant& argument = message.getArg (0);
		if (argument.isObject ())
		{
			// An object argument uses the container's own findEqual, while a string is compared
			// below with the text of each element.
			Object* found = findEqual (Object::fromUnknown (argument.getObject ()));
			result.setObject (found ? found->asObject () : nullptr);
			return true;
		}
		String wanted (argument.isString () ? argument.getStringObject () : nullptr);
		if (wanted.isEmpty ())
			return true; // nothing to look for: the result stays as it was
		// Set before the search, so that a search without a match returns a null object and not an
		// old result.
		result.setObject (nullptr);
		AutoPtr<Iterator> iterator (newIterator ());
		while (iterator && !iterator->done ())
		{
			Object* element = iterator->next ();
			String text;
			if (element && element->toString (text, 0) && text == wanted)
			{
				result.setObject (element->asObject ());
				break;
			}
		}
		return true;
	}
	if (messageIdEquals (message, "newIterator"))
	{
		// The AutoPtr drops this reference on return; the ContainerIterator has retained the inner
		// iterator by then.
		AutoPtr<Iterator> inner (newIterator ());
		if (!inner)
		{
			result.setObject (nullptr);
			return true;
		}
		// The result holds the only reference, and the iterator holds this container.
		auto* iterator = new ContainerIterator (inner, this);
		result.setObject (iterator->asObject (), true);
		iterator->release ();
		return true;
	}
	return Object::invokeMethod (result, message);
}
