/*
 * Offers its child components as the rows of an item model, which callers obtain through
 * queryInterface. The model passes collecting on to the collection, and openItem turns a row back
 * into a child and has VenueManager open its venue.
 */
#include "speaker/app/VenueHistoryItemCollection.h"

#include "speaker/app/VenueHistoryItem.h"
#include "speaker/app/VenueManager.h"

#include "core/object/Container.h"
#include "platform/gui/ThemeManager.h"

// Made only by the venue manager: not found by name.
DEFINE_CLASS_HIDDEN (VenueHistoryItemCollection, Component, "VenueHistoryItemCollection");

VenueHistoryItemCollection::VenueHistoryItemCollection (const String& name)
: Component (name)
{}

tresult VenueHistoryItemCollection::queryInterface (UIDRef iid, void** object)
{
	if (iid == IItemModel::kIID)
	{
		*object = static_cast<IItemModel*> (&model);
		// The model is a member of the collection, so the reference is counted on the collection,
		// which must outlive its use.
		retain ();
		return kResultOk;
	}
	return Component::queryInterface (iid, object);
}

IUnknown* VenueHistoryItemCollection::createView (const CString& name, const Variant& data, const Rect&)
{
	AutoPtr<IVisualStyle> style = queryAs<IVisualStyle> (getVisualStyle ());
	return style ? style->createView (name) : nullptr;
}

bool VenueHistoryItemCollection::collectItems (Container& container)
{
	for (int32_t index = 0; index < countChildren (); index++)
		if (auto* child = unknownCast<Object> (getChild (index)))
			container.add (child);
	return true;
}

bool VenueHistoryItemCollection::openItem (const ItemIndex& index)
{
	// A row is a child index: with three children, 0 to 2 are valid.
	int32_t row = index.getRow ();
	if (row < 0 || row >= countChildren ())
		return false;
	auto* child = unknownCast<Object> (getChild (row));
	// The class check makes the static_cast below valid.
	if (child == nullptr || !child->canCast (VenueHistoryItem::classRecord))
		return false;
	VenueManager::instance ().openVenue (*static_cast<VenueHistoryItem*> (child));
	return true;
}

bool VenueHistoryItemCollection::Model::collectItems (IUnknown* list)
{
	auto* container = unknownCast<Container> (list);
	return container ? owner.collectItems (*container) : false;
}
