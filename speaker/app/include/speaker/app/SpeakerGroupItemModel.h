#pragma once
// An item model over the positions of one speaker group (what the group's
// position iterator yields): one SpeakerPositionComponent per position as
// the items, the speaker's icon, removal of a position, and the speaker (or
// the position) as the object a drag takes along, unless the group's room
// is locked. It makes item views of the form "SpeakerGroupItem" for its
// items. Nothing in the program shows such a model yet. Main thread only.

#include "app/Component.h"
#include "app/ItemModel.h"

class Container;
class SpeakerGroup;
class SpeakerPosition;

class SpeakerGroupItemModel: public Component
{
	DECLARE_CLASS (SpeakerGroupItemModel, Component)

public:
	/** The group is retained; may be null. */
	explicit SpeakerGroupItemModel (SpeakerGroup* group = nullptr);
	~SpeakerGroupItemModel () override;

	SpeakerGroup* getGroup () const { return group.get (); }

	/** The position at a row index of the group's positions; null for other
	    kinds of index, a row out of range or without a group. */
	SpeakerPosition* getPositionAt (const ItemIndex& index) const;
	/** A new SpeakerPositionComponent per position; false without a group. */
	bool collectItems (Container& container);
	/** The icon of the position's speaker; no reference added. */
	IImage* getItemIcon (const ItemIndex& index);
	/** Removes the position from its room (by its speaker id). */
	bool removeItem (const ItemIndex& index);
	/** The speaker (or the position without one), one reference; null in a
	    locked room or without a position. */
	IUnknown* createDragObject (const ItemIndex& index);

	// Component
	tresult queryInterface (UIDRef iid, void** object) override;
	/** "SpeakerGroupItem" with a SpeakerPositionComponent as data: an item
	    view holding the form's view. */
	IUnknown* createView (const CString& name, const Variant& data, const Rect& bounds) override;

private:
	class Model: public ItemModel
	{
	public:
		explicit Model (SpeakerGroupItemModel& owner)
		: owner (owner)
		{}
		tresult queryInterface (UIDRef iid, void** object) override { return owner.queryInterface (iid, object); }
		int32_t retain () override { return owner.retain (); }
		int32_t release () override { return owner.release (); }

		bool collectItems (IUnknown* list) override;
		IImage* getItemIcon (const ItemIndex& index) override { return owner.getItemIcon (index); }
		bool removeItem (const ItemIndex& index) override { return owner.removeItem (index); }
		IUnknown* getItemObject (const ItemIndex& index) override { return owner.createDragObject (index); }

	private:
		SpeakerGroupItemModel& owner;
	};

	AutoPtr<SpeakerGroup> group;
	Model model {*this};
};
