/*
 * Presents a speaker group as an item model with a row for each speaker position. collectItems
 * wraps the positions in SpeakerPositionComponent objects, and createView expects such a component
 * as its data and builds a SpeakerView around it. Icons, removal and dragging start from a row
 * index instead, which getPositionAt turns back into a position by asking the group again. The row
 * numbers therefore hold only as long as the group yields its positions in the same order. Changes
 * to the group go through RoomEditor.
 */
#include "speaker/app/SpeakerGroupItemModel.h"

#include "speaker/app/RoomEditor.h"
#include "speaker/app/SpeakerGroup.h"
#include "speaker/app/SpeakerNetworkItem.h"
#include "speaker/app/SpeakerPosition.h"
#include "speaker/app/SpeakerPositionComponent.h"
#include "speaker/app/SpeakerRoom.h"
#include "speaker/app/SpeakerView.h"

#include "roomview/FormViews.h"

#include "core/object/Container.h"
#include "core/portable/Truncate.h"
#include "core/values/Variant.h"

#include <vector>

DEFINE_CLASS_ABSTRACT (SpeakerGroupItemModel, Component, "SpeakerGroupItemModel");

SpeakerGroupItemModel::SpeakerGroupItemModel (SpeakerGroup* group)
: group (AutoPtr<SpeakerGroup>::shared (group))
{}

SpeakerGroupItemModel::~SpeakerGroupItemModel () = default;

tresult SpeakerGroupItemModel::queryInterface (UIDRef iid, void** object)
{
	// The interface belongs to the member model, but the reference is counted on this object,
	// which has the model inside it.
	if (iid == IItemModel::kIID && object)
	{
		*object = static_cast<IItemModel*> (&model);
		retain ();
		return kResultOk;
	}
	return Component::queryInterface (iid, object);
}

// Collects the positions anew at each call, so an index kept from before a change may now mean
// another position. A negative row, a row past the end or a missing group gives null.
SpeakerPosition* SpeakerGroupItemModel::getPositionAt (const ItemIndex& index) const
{
	int32_t row = index.getRow ();
	if (!group || row < 0)
		return nullptr;
	std::vector<SpeakerPosition*> positions;
	group->collectPositions (positions);
	return size_t (row) < positions.size () ? positions[size_t (row)] : nullptr;
}

bool SpeakerGroupItemModel::collectItems (Container& container)
{
	if (!group)
		return false;
	std::vector<SpeakerPosition*> positions;
	group->collectPositions (positions);
	for (SpeakerPosition* position : positions)
	{
		auto* item = new SpeakerPositionComponent (position);
		// The container takes over the new component's reference when it accepts it; on refusal it
		// must be released here or it would leak.
		if (!container.add (item))
			item->release ();
	}
	return true;
}

bool SpeakerGroupItemModel::Model::collectItems (IUnknown* list)
{
	auto* container = unknownCast<Container> (list);
	return container ? owner.collectItems (*container) : false;
}

IImage* SpeakerGroupItemModel::getItemIcon (const ItemIndex& index)
{
	SpeakerPosition* position = getPositionAt (index);
	SpeakerNetworkItem* speaker = position ? position->getItem () : nullptr;
	return speaker ? speaker->getIcon () : nullptr;
}

bool SpeakerGroupItemModel::removeItem (const ItemIndex& index)
{
	SpeakerPosition* position = getPositionAt (index);
	if (!position || !group)
		return false;
	// Removal can drop the group's own reference, so this one keeps the position alive until the
	// editor returns.
	AutoPtr<SpeakerPosition> held = AutoPtr<SpeakerPosition>::shared (position);
	return RoomEditor (*group).removePosition (*held);
}

IUnknown* SpeakerGroupItemModel::createDragObject (const ItemIndex& index)
{
	// A locked room gives out no drag object, so a drag cannot start from its rows.
	if (group && group->getRoom () && group->getRoom ()->isLocked ())
		return nullptr;
	SpeakerPosition* position = getPositionAt (index);
	if (!position)
		return nullptr;
	// A position with a speaker is dragged as that speaker, an empty one as itself. The caller
	// receives a reference of its own.
	IUnknown* object = position->getItem () ? position->getItem ()->asUnknown () : position->asUnknown ();
	object->retain ();
	return object;
}

IUnknown* SpeakerGroupItemModel::createView (const CString& name, const Variant& data, const Rect& bounds)
{
	auto* controller = unknownCast<SpeakerPositionComponent> (data.getObject ());
	if (name != CString ("SpeakerGroupItem") || !controller)
		return nullptr;
	auto* item = new SpeakerView (bounds);
	IView* itemView = item->getView ();
	if (!itemView)
	{
		// Without a view there is nothing to return, so the half-built control is released.
		item->release ();
		return nullptr;
	}
	item->setPositionComponent (controller);
	item->setRoom (group ? group->getRoom () : nullptr);
	if (IView* form = FormViews::create ("SpeakerGroupItem", controller->asUnknown ()))
	{
		// The row keeps its top left corner and takes the form's size. With bounds starting at
		// left 10 and a form from 0 to 200, the right edge becomes 210. The sums run in 64 bits
		// and are clamped, so large coordinates cannot wrap.
		const Rect& size = form->getSize ();
		itemView->setSize ({bounds.left, bounds.top,
		                    Core::saturateToInt32 (int64_t (bounds.left) + size.right - int64_t (size.left)),
		                    Core::saturateToInt32 (int64_t (bounds.top) + size.bottom - int64_t (size.top))},
		                   false);
		itemView->addChildView (form);
	}
	return itemView;
}
