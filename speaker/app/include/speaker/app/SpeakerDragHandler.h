#pragma once
// The drag handler of the room plan. It takes speakers from the speaker
// list and positions of the plan, shows where the dragged speaker would land
// as a sprite snapped to the grid of the target layer, looks for the
// nearest free grid place (three rings of grid steps around the pointed
// one) when that place is taken, refuses speakers whose kind does not suit
// the room (subwoofers into a room of tops and the other way round), marks
// a placed speaker held exactly over another placed one as a swap, and on
// the drop adds, moves or swaps positions of the target layer's group.
//
// The three sprites ("SpeakerDragTarget", "SpeakerDragSource",
// "SpeakerDragTargetInvalid") are views of the theme's forms with the room
// view as controller, added to the room view's first layer out of sight and
// taken off again when the handler goes. Main thread only.

#include "app/DragHandler.h"

#include "core/portable/RefCounted.h"
#include "speaker/app/SpeakerPosition.h"

class RoomEditView;
class SpeakerComponent;
class SpeakerGroupView;
class SpeakerPosition;
struct IView;

class SpeakerDragHandler: public DragHandler
{
	DECLARE_CLASS (SpeakerDragHandler, DragHandler)

public:
	/** Where a drop that finds no free place goes: out of sight, refused. */
	static constexpr Point kNowhere {-500, 0};
	/** Drop test codes of the GUI: the item may take the drop, or not. */
	static constexpr int32_t kItemDropAllowed = 0;
	static constexpr int32_t kItemDropRefused = 3;

	/** A handler for a plain view: no plan, no drops. */
	explicit SpeakerDragHandler (IView* view);
	/** A handler for the room view (not retained). */
	explicit SpeakerDragHandler (RoomEditView& control);
	~SpeakerDragHandler () override;

	/** Speaker list items and positions, retained; the sprites are made on
	    the first one. Other objects are refused. */
	IUnknown* createItem (IUnknown* object, IUnknown* context) override;
	bool dragEnter (const DragEvent& event) override;
	bool dragOver (const DragEvent& event) override;
	/** Adds, moves or swaps positions at the drop location, where the
	    last drag-over showed it. */
	bool afterDrop () override;
	/** Whether a drop aimed at the group's index-th own position may go
	    there: code 0 stays 0 only for a free placeholder and a speaker from
	    the list; it becomes 3 otherwise. Other codes are left alone. */
	virtual bool testItemDrop (int32_t index, int32_t& code);

	/** The snapped, searched place for a pointer position (cached by the
	    snapped place). */
	Point dropLocationOf (Point where);

	SpeakerGroupView* getTargetGroupView () const { return targetGroupView; }
	SpeakerPosition* getSource () const { return source.get (); }
	Point getDropLocation () const { return dropLocation; }
	IView* getTargetSprite () const { return targetSprite.get (); }
	IView* getSourceSprite () const { return sourceSprite.get (); }
	IView* getInvalidSprite () const { return invalidSprite.get (); }

private:
	RoomEditView* control = nullptr;
	/** The room view's own view, held so that the control outlives the
	    handler (which may outlast the drag in the operation). */
	AutoPtr<IView> heldView;
	SpeakerGroupView* targetGroupView = nullptr;
	Point dropLocation;
	Point lastLocation {-1, -1};
	/** Held: a position taken off the plan while the drag runs stays valid. */
	AutoPtr<SpeakerPosition> source;
	SpeakerComponent* speakerComponent = nullptr;
	AutoPtr<IView> targetSprite;
	AutoPtr<IView> invalidSprite;
	AutoPtr<IView> sourceSprite;
	bool spritesMade = false;

	/** The target layer while it is still one of the plan's; else null. */
	SpeakerGroupView* target () const;
	void makeSprites ();
	bool sourceIsPlaced () const;
	bool placeAllowed (const Rect& rect) const;
	bool insidePlan (const Rect& rect) const;
	Point searchPlace (const Rect& rect, int32_t stepX, int32_t stepY) const;
};
