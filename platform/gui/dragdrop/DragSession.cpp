/*
 * A drag operation that gathers its items in an interface list and runs itself through the drag
 * driver, whose result code it returns.
 */
#include "platform/gui/DragSession.h"

#include "platform/gui/DragDriver.h"
#include "platform/gui/Image.h"

#include "core/object/IIterator.h"
#include "core/object/InterfaceList.h"

// The base gets no container, since getContainer hands out the item list instead.
DragSession::DragSession (IUnknown* source, int32_t inputKind)
: DragOperation (nullptr, source, inputKind),
  items (new InterfaceList)
{}

DragSession::~DragSession () = default;

IUnknown* DragSession::getContainer () const
{
	return static_cast<IUnknownList*> (items.get ());
}

void DragSession::addItem (IUnknown* item)
{
	if (item)
		items->add (item, true);
}

// Counts by walking a fresh iterator to its end; without an iterator the count is 0.
int32_t DragSession::countItems () const
{
	int32_t count = 0;
	AutoPtr<IIterator> iterator (items->newIteratorUnknown ());
	while (iterator && !iterator->done ())
	{
		iterator->nextUnknown ();
		count++;
	}
	return count;
}

void DragSession::setDragImage (IImage* image, Colour newBackground)
{
	dragImage = AutoPtr<IImage>::shared (image);
	background = newBackground;
}

int32_t DragSession::run ()
{
	return DragDriver::run (this);
}
