#pragma once
// The venue list's items: the venue manager's history items as children,
// shown by a list view through the item-model interface, where opening a
// row opens its venue.

#include "app/Component.h"
#include "app/ItemModel.h"

class Container;

class VenueHistoryItemCollection: public Component
{
public:
	DECLARE_CLASS (VenueHistoryItemCollection, Component)

	explicit VenueHistoryItemCollection (const String& name = String ());

	/** Also IItemModel, answered by the list model below. */
	tresult queryInterface (UIDRef iid, void** object) override;
	/** The views that the visual style makes. */
	IUnknown* createView (const CString& name, const Variant& data, const Rect& bounds) override;

	/** Every child, in order. */
	bool collectItems (Container& container);
	/** Opens the row's venue (VenueManager::openVenue); false for a row past
	    the children or an empty index. */
	bool openItem (const ItemIndex& index);

private:
	class Model: public ItemModel
	{
	public:
		explicit Model (VenueHistoryItemCollection& owner)
		: owner (owner)
		{}
		tresult queryInterface (UIDRef iid, void** object) override { return owner.queryInterface (iid, object); }
		int32_t retain () override { return owner.retain (); }
		int32_t release () override { return owner.release (); }

		int32_t countItems () override { return owner.countChildren (); }
		bool collectItems (IUnknown* list) override;
		bool openItem (const ItemIndex& index) override { return owner.openItem (index); }

	private:
		VenueHistoryItemCollection& owner;
	};

	Model model {*this};
};
