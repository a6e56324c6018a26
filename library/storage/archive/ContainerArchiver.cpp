#include "storage/ContainerArchiver.h"
#include "storage/Attributes.h"
#include "storage/Storage.h"

#include "core/object/Container.h"
#include "core/object/Iterator.h"

namespace {

// Containers of the object model save and load through this archiver from
// the moment the storage library is loaded.
const Container::Archiver containerArchiver {&ContainerArchiver::save, &ContainerArchiver::load};
const bool archiverInstalled = (Container::setArchiver (&containerArchiver), true);

} // namespace

bool ContainerArchiver::save (const Container& container, const Storage& storage)
{
	Attributes& list = storage.getAttributes ();
	list.setAttribute ("count", Variant (int64_t (container.count ())));
	AutoPtr<Iterator> iterator (container.newIterator ());
	while (iterator && !iterator->done ())
		if (Object* object = iterator->next ())
			list.queueAttribute ("items", Variant (object->asUnknown ()), IAttributeList::kBorrow);
	return true;
}

bool ContainerArchiver::load (Container& container, const Storage& storage)
{
	Attributes& list = storage.getAttributes ();
	container.setObjectCleanup (true);
	for (;;)
	{
		// Each unqueued object comes with a reference of its own, which the container takes.
		Variant value;
		if (!list.unqueueAttribute ("items", value) || !value.isObject () || value.getObject () == nullptr)
			break;
		Object* object = Object::fromUnknown (value.getObject ());
		if (object == nullptr || !container.add (object))
		{
			value.getObject ()->release ();
			if (object == nullptr)
				break;
		}
	}
	return true;
}
