/*
 * Gathers the dragged objects and moves a sprite along with the pointer. prepareDrag has to come
 * first: it collects the items and builds the sprite that the later events use. Entering and
 * moving place and show the sprite, while leaving and dropping hide it and clear the help. The
 * null variant answers each move with a no-drop result.
 */
#include "app/DragHandler.h"

#include "app/UserControl.h"

#include "core/object/Iterator.h"
#include "core/portable/Truncate.h"
#include "platform/gui/HelpManager.h"
#include "platform/system/PlugInManager.h"

DEFINE_CLASS (DragHandler, Object, "DragHandler");
DEFINE_CLASS (NullDragHandler, DragHandler, "NullDragHandler");

DragHandler::DragHandler (IView* view)
: view (view),
  spriteBuilder (view),
  items (new InterfaceList)
{}

DragHandler::DragHandler (UserControl& control)
: DragHandler (control.getView ())
{}

DragHandler::~DragHandler ()
{
	items->removeAll ();
	if (sprite)
	{
		sprite->hide ();
		sprite->release ();
	}
}

tresult DragHandler::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Object, IDragHandler> (this, iid, object);
}

Object* DragHandler::clone () const
{
	// The copy shares the view and the sprite settings but starts without items or sprite, so it
	// needs its own prepareDrag.
	auto* copy = new DragHandler (view);
	copy->spriteBuilder.copySettings (spriteBuilder);
	return copy;
}

bool DragHandler::prepareDrag (IUnknown* container, IDragOperation* operation)
{
	IUnknown* context = operation ? operation->getContext () : nullptr;
	collectItems (container, context);
	// The hook runs between collecting and building, so lines it adds to the sprite builder still
	// get into the sprite.
	onItemsCollected ();
	if (sprite)
	{
		sprite->hide ();
		sprite->release ();
	}
	// This may be null, for instance when no lines were added; the drag then goes on without a
	// picture, as the result depends on the items alone.
	sprite = spriteBuilder.createSprite (0);
	spriteOffset = kMouseOffset;
	return !items->isEmpty ();
}

void DragHandler::collectItems (IUnknown* container, IUnknown* context)
{
	AutoPtr<IContainer> objects = queryAs<IContainer> (container);
	if (!objects)
		return;
	AutoPtr<IIterator> iterator (objects->newIteratorUnknown ());
	if (!iterator)
		return;
	while (!iterator->done ())
	{
		IUnknown* object = iterator->nextUnknown ();
		if (!object)
			continue;
		// createItem returns a reference. The list keeps it if add succeeds, otherwise it is
		// released here; a null item leaves the object out.
		if (IUnknown* item = createItem (object, context))
			if (!items->add (item, false))
				item->release ();
	}
}

IUnknown* DragHandler::createItem (IUnknown* object, IUnknown*)
{
	object->retain ();
	return object;
}

void DragHandler::showHelp ()
{
	IHelpManager* help = GetHelpManager ();
	if (!help->isShowingHelp ())
		return;
	AutoPtr<IHelpInfo> info (GetPlugInManager ()->createObject<IHelpInfo> (IHelpInfo::kClassID));
	if (!info || !getHelp (info))
		return;
	AutoPtr<IHelpDescription> description = queryAs<IHelpDescription> (info);
	if (description)
		help->showQuickHelp (description);
}

void DragHandler::clearHelp ()
{
	GetHelpManager ()->clearQuickHelp ();
}

void DragHandler::hideSprite ()
{
	if (sprite)
		sprite->hide ();
}

bool DragHandler::dragEnter (const DragEvent& event)
{
	showHelp ();
	// prepareDrag set the mouse offset, so just touch input needs a change here, and it lasts
	// until the next prepareDrag.
	if (event.operation && event.operation->getInputKind () == IDragOperation::kTouchInput)
		spriteOffset = kTouchOffset;
	updateSprite (event);
	return true;
}

bool DragHandler::dragOver (const DragEvent& event)
{
	updateSprite (event);
	return true;
}

bool DragHandler::dragLeave (const DragEvent&)
{
	clearHelp ();
	hideSprite ();
	return true;
}

bool DragHandler::drop (const DragEvent&)
{
	clearHelp ();
	hideSprite ();
	return true;
}

void DragHandler::updateSprite (const DragEvent& event)
{
	if (!sprite)
		return;
	// The sum is formed in 64 bits and then limited, so a position near the int32 range cannot
	// wrap round.
	sprite->moveTo ({Core::saturateToInt32 (int64_t (event.where.x) + spriteOffset.x),
	                 Core::saturateToInt32 (int64_t (event.where.y) + spriteOffset.y)});
	// Shown after the move, so that it does not appear at its old place first.
	sprite->show ();
}

bool NullDragHandler::dragOver (const DragEvent& event)
{
	if (event.operation)
		event.operation->setResultCode (IDragOperation::kNoDrop);
	return true;
}
