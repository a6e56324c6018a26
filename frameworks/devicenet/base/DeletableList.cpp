/*
 * Holds the registered objects and deletes them front to back on destruction.
 */
#include "base/DeletableList.h"

namespace Core {
namespace Portable {

DeletableList::DeletableList ()
: objects (5)
{}

DeletableList::~DeletableList ()
{
	for (int32_t i = 0; i < objects.count (); i++)
		if (Deletable* object = objects[i])
		{
			// The entry is cleared first, so the list never holds a deleted object.
			objects[i] = nullptr;
			delete object;
		}
	objects.removeAll ();
	objects.resize (0);
}

void DeletableList::add (Deletable* object)
{
	objects.add (object);
}

} // namespace Portable
} // namespace Core
