/*
 * Shows a room as a stack of layers, one per group, and lets speakers be dragged out of the plan
 * and onto it. Each reported room change rebuilds the plan in layout, so its views do not outlast
 * an edit. Mouse presses and drag gestures both lead to dragSpeakerOut, which runs a drag session
 * to its end. Drops arrive through createDragHandler, whose handler works with the swapping and
 * compatibleDrop flags kept here; the drag sprites read them back with getProperty. At load the
 * venue is given the functions that make this view and set its room.
 */
#include "speaker/app/RoomEditView.h"

#include "speaker/app/RoomEditor.h"
#include "speaker/app/SpeakerDragHandler.h"
#include "speaker/app/SpeakerGroup.h"
#include "speaker/app/SpeakerGroupView.h"
#include "speaker/app/SpeakerNetworkItem.h"
#include "speaker/app/SpeakerPosition.h"
#include "speaker/app/SpeakerPositionComponent.h"
#include "speaker/app/SpeakerRoom.h"
#include "speaker/app/SpeakerView.h"
#include "speaker/app/Venue.h"
#include "speaker/app/ViewStyle.h"

#include "NamedControls.h"

#include "roomview/FormViews.h"

#include "app/Font.h"
#include "app/TouchHandler.h"
#include "audioviews/graphics/StyleReader.h"
#include "audioviews/graphics/ViewEvents.h"
#include "core/object/FrameworkIds.h"
#include "core/object/IIterator.h"
#include "core/object/InterfaceList.h"
#include "core/object/Message.h"
#include "core/portable/Truncate.h"
#include "platform/gui/DragSession.h"
#include "platform/gui/Image.h"
#include "platform/gui/Tooltip.h"
#include "platform/gui/Touch.h"
#include "platform/gui/UserControlView.h"
#include "platform/system/SystemTicks.h"
#include "core/values/Variant.h"

#include <algorithm>
#include <vector>

// Not in the class registry: the venue makes the room view for its skin.
DEFINE_CLASS_RECORD (RoomEditView, RoomControl, "RoomEditView", makeNamedControl<RoomEditView>, nullptr, true);

namespace {

const char* const kHint = "Drag speakers here to create a new group.";
const Colour kBlack {0, 0, 0, 255};
const Colour kWhite {255, 255, 255, 255};

// Gesture codes of the GUI: the state in the lowest three bits of the
// gesture's type word, its kind in bits 16 to 20.
constexpr uint32_t kGestureStateMask = 0x7;
constexpr uint32_t kGestureKindMask = 0x1F0000;
constexpr uint32_t kDragGesture = 0x10000;
constexpr uint32_t kGestureRequests[3][2] = {{3, 0}, {0x200000, 2}, {0x400000, 2}};

/** A grid step from the style: truncated, and at least 1, since the plan
    divides by it. */
int32_t gridStep (const StyleReader& reader, const char* key)
{
	return std::max (1, StyleReader::toInt (reader.getMetric (key, RoomEditView::kDefaultGrid)));
}

Rect moved (const Rect& rect, int32_t dx, int32_t dy)
{
	// Added in 64 bits and saturated, so a location near the ends of the int32 range stops there
	// instead of wrapping round.
	return {Core::saturateToInt32 (int64_t (rect.left) + dx), Core::saturateToInt32 (int64_t (rect.top) + dy),
	        Core::saturateToInt32 (int64_t (rect.right) + dx), Core::saturateToInt32 (int64_t (rect.bottom) + dy)};
}

} // namespace

RoomEditView::RoomEditView (const Rect& size)
: RoomControl (size)
{}

RoomEditView::~RoomEditView () = default;

void RoomEditView::setSwapping (bool state, bool signalIt)
{
	// An unchanged state sends nothing, so calling this for each drag event costs no needless
	// messages.
	if (swapping == state)
		return;
	// Set before the signal, because the message carries the property's name and not its value: a
	// receiver has to read the flag back through getProperty.
	swapping = state;
	if (signalIt)
	{
		String name ("swapping");
		Message message (FrameworkIds::kPropertyChanged, Variant (name.getObject (), true));
		signal (message);
	}
}

bool RoomEditView::getProperty (Variant& value, const CString& name)
{
	// The sprites ask for these names as text, so renaming one here has to be matched there. An
	// unknown name leaves value untouched and returns false.
	if (name == CString ("swapping"))
		value = Variant (int64_t (swapping ? 1 : 0));
	else if (name == CString ("compatibleDrop"))
		value = Variant (int64_t (compatibleDrop ? 1 : 0));
	else
		return false;
	return true;
}

void RoomEditView::onAttached (uint64_t payload)
{
	// Kept for a hint picture; the hint draws text and a frame.
	StyleReader reader (ViewStyle::of (getViewBox ()));
	dragHereImage = AutoPtr<IImage>::shared (reader.getImage ("dragHereImage"));
	RoomControl::onAttached (payload);
}

void RoomEditView::layout ()
{
	// The old views go first, even when there is no view to fill. With no room the loops below
	// find no groups and the plan stays empty.
	removeLayout ();
	IView* view = getView ();
	if (!view)
		return;
	const Rect client = getViewBox ().getClientRect ();

	// One controller per position of the placed groups; the item views of
	// every placed layer share them.
	std::vector<AutoPtr<SpeakerPositionComponent>> controllers;
	std::vector<SpeakerGroup*> groups;
	if (room)
		for (int32_t index = 0; index < room->countGroups (); index++)
			if (SpeakerGroup* group = room->getGroupAt (index))
			{
				groups.push_back (group);
				// A master group still gets its layer below, but it adds no controllers and its
				// layer shows no items.
				if (group->isMaster ())
					continue;
				std::vector<SpeakerPosition*> positions;
				group->collectPositions (positions);
				for (SpeakerPosition* position : positions)
					controllers.emplace_back (new SpeakerPositionComponent (position));
			}

	StyleReader reader (ViewStyle::of (getViewBox ()));
	const int32_t gridX = gridStep (reader, "gridX");
	const int32_t gridY = gridStep (reader, "gridY");
	// Half of what the grid leaves over goes before the first column, which centres the grid: a
	// client width of 410 with a step of 40 leaves 10, so the offset is 5.
	const int32_t offsetX = (client.getWidth () % gridX) / 2;
	const int32_t paddingTop = StyleReader::toInt (reader.getMetric ("paddingTop", 0));
	const int32_t offsetY = Core::saturateToInt32 (int64_t (paddingTop) + (client.getHeight () % gridY) / 2);

	for (SpeakerGroup* group : groups)
	{
		auto* layer = new SpeakerGroupView (client);
		IView* layerView = layer->getView ();
		// Without a view the layer cannot join the tree that would own it, so the creation
		// reference is given back here.
		if (!layerView)
		{
			layer->release ();
			continue;
		}
		groupViews.push_back (layer);
		layer->setGrid (gridX, gridY, offsetX, offsetY);
		layer->setGroup (group);
		// Each placed layer gets an item view for each controller, not just for its own group's
		// positions. Two placed groups with 3 and 2 positions make 5 controllers and 10 item
		// views.
		if (!group->isMaster ())
			for (const AutoPtr<SpeakerPositionComponent>& controller : controllers)
			{
				AutoPtr<IView> form (FormViews::create ("SpeakerGroupItem", controller->asUnknown ()));
				if (!form)
					continue;
				auto* item = new SpeakerView (form->getSize ());
				IView* itemView = item->getView ();
				if (!itemView)
				{
					item->release ();
					continue;
				}
				speakerViews.push_back (item);
				item->setPositionComponent (controller);
				item->setRoom (room);
				itemView->setSize (form->getSize (), false);
				// detach hands the form's reference to the item view and leaves form null, so its
				// size has to be read before this line.
				itemView->addChildView (form.detach ());
				SpeakerPosition* position = controller->getPosition ();
				// The location is added to the form's own origin: a form at {0, 0, 40, 40} with
				// location (80, 120) ends up at {80, 120, 120, 160}.
				itemView->setSize (moved (itemView->getSize (), position->getLocationX (), position->getLocationY ()),
				                   false);
				layerView->addChildView (itemView);
			}
		// At least as large as the parent, and large enough for its items.
		getSizeLimits ().sizeToContent (layerView);
		view->addChildView (layerView);
		// These two calls are made by hand once the layer is in the tree; removeLayout makes the
		// matching onRemoved call.
		layer->setEnclosingView (view);
		layer->onAttached (0);
	}
	// Sized after the loop, since the view's extent is taken from the finished layers.
	getSizeLimits ().sizeToContent (view);
	getViewBox ().update ();
}

void RoomEditView::onRoomChanged (IMessage&)
{
	if (!room)
		return;
	// The local reference keeps the room alive and makes sure the time goes to the room that
	// changed, whatever the layout does to the member.
	AutoPtr<SpeakerRoom> held = room;
	layout ();
	held->setLastChangeTime (GetSystemTicks ());
}

void RoomEditView::draw (const GuiEvent& event)
{
	AutoPtr<IGraphicsPort> port = ViewEvents::interfaceOf<IGraphicsPort> (event.first);
	if (port && room && room->isNetworkViewShown () && room->countSpeakers () == 0)
	{
		StyleReader reader (ViewStyle::of (getViewBox ()));
		Rect client = getViewBox ().getClientRect ();
		// The frame keeps 40 units clear on each side: a client area of 800 by 600 gives {40, 40,
		// 760, 560}.
		Rect hint {client.left + 40, client.top + 40, client.right - 40, client.bottom - 40};
		Colour text = reader.getColour ("textcolor", kBlack);
		port->frameRect (hint, Pen {Pen::kSolid, text, 2.f});
		Font font = reader.getFont ("textfont", Font::getDefaultFont ());
		port->drawText (hint, String (kHint), font, Brush::solid (text), IGraphicsPort::kAlignCenter);
	}
	// The base draws after the hint, so whatever it paints lies on top.
	RoomControl::draw (event);
}

bool RoomEditView::dragSpeakerOut (SpeakerPosition* position)
{
	// True means that a drag was run, whatever came of it, so callers can treat the event as used.
	// A null position or a locked room gives false and starts nothing.
	if (!room || !position || room->isLocked ())
		return false;
	// The drop may change the room and lay the plan out again.
	AutoPtr<SpeakerRoom> heldRoom = room;
	AutoPtr<SpeakerPosition> heldPosition = AutoPtr<SpeakerPosition>::shared (position);
	AutoPtr<DragSession> session (new DragSession (asUnknown ()));
	// A bound position drags its speaker, with the icon as picture; a placeholder has no speaker,
	// so the position itself is the dragged item.
	if (SpeakerNetworkItem* item = position->getItem ())
	{
		session->addItem (item->asUnknown ());
		StyleReader reader (ViewStyle::of (getViewBox ()));
		session->setDragImage (item->getIcon (), reader.getColour ("backcolor", kWhite));
	}
	else
		session->addItem (position->asUnknown ());

	// Nothing took the items, so a speaker dropped outside leaves the room. A dragged placeholder
	// fails the cast and stays where it was. The edit goes to heldRoom because the member may have
	// changed during the drag.
	if (session->run () == IDragOperation::kNoDrop)
	{
		AutoPtr<IUnknownList> items = queryAs<IUnknownList> (session->getContainer ());
		AutoPtr<IIterator> iterator (items ? items->newIteratorUnknown () : nullptr);
		while (iterator && !iterator->done ())
			if (auto* speaker = unknownCast<SpeakerNetworkItem> (iterator->nextUnknown ()))
				RoomEditor (heldRoom).removeSpeaker (speaker);
	}
	return true;
}

bool RoomEditView::onMouseDown (const GuiEvent& event)
{
	if (RoomControl::onMouseDown (event))
		return true;
	// hitItemView returns only views that have both a controller and a position, so the chain of
	// calls below needs no further null checks.
	SpeakerView* hit = hitItemView (GuiEvent::pointOf (event.first));
	if (hit && PressClassifier::isDragStart (getView ()))
		return dragSpeakerOut (hit->getPositionComponent ()->getPosition ());
	return false;
}

bool RoomEditView::onGesture (const GuiEvent& event)
{
	// A type word of 0x10003 splits into state 3 and kind 0x10000 and may start a drag; 0x10001
	// has state 1 and goes to the base. The base also gets the gesture when no item is hit or the
	// drag is refused.
	const uint32_t state = event.subCode & kGestureStateMask;
	const uint32_t kind = event.subCode & kGestureKindMask;
	if ((state == 0 || state == 3) && kind == kDragGesture)
		if (SpeakerView* hit = hitItemView (GuiEvent::pointOf (event.first)))
			if (dragSpeakerOut (hit->getPositionComponent ()->getPosition ()))
				return true;
	return RoomControl::onGesture (event);
}

ITouchHandler* RoomEditView::createTouchHandler (const TouchEvent& event)
{
	if (!room || room->isLocked () || !event.touches)
		return nullptr;
	TouchPoint touch;
	if (!event.touches->findTouch (touch, event.touchId))
		return nullptr;
	Point where = touch.where;
	// convertPoint rewrites the point in place, so the hit test below sees the converted one.
	if (IView* view = getView ())
		view->convertPoint (where);
	// A touch beside the items gets no adapter from here, so the drag gesture is requested just
	// where there is something to drag.
	if (!hitItemView (where))
		return nullptr;
	auto* handler = new GestureAdapter (this);
	for (const auto& request : kGestureRequests)
		handler->addRequestedGesture (request[0], request[1]);
	return handler;
}

IDragHandler* RoomEditView::createDragHandler (const DragEvent& event)
{
	IDragOperation* operation = event.operation;
	AutoPtr<SpeakerDragHandler> handler (new SpeakerDragHandler (*this));
	// On refusal the AutoPtr releases the handler. The operation may be null, and the handler is
	// then prepared without a container.
	if (!handler->prepareDrag (operation ? operation->getContainer () : nullptr, operation))
		return nullptr;
	if (operation)
	{
		operation->setTargetHandler (handler->asDragHandler ());
		operation->setResultCode (kDropAccepted);
	}
	// The caller receives the creation reference; the operation was given the same handler above.
	return handler.detach ()->asDragHandler ();
}

namespace {

/** The venue's "RoomEditView" is the room plan, shown the venue's active room. */
IUnknown* makeVenueEditView (Venue&, const Rect& bounds)
{
	// On success the returned view carries the control's creation reference, so the control must
	// not be released here as well.
	auto* control = new RoomEditView (bounds);
	IView* view = control->getView ();
	if (!view)
		control->release ();
	return view;
}

void showRoomIn (IUnknown* view, SpeakerRoom* room)
{
	// The way to the control leads through the view's callback. A view that belongs to some other
	// control is left alone.
	AutoPtr<IUserControlView> userView = queryAs<IUserControlView> (view);
	if (auto* control = userView ? unknownCast<RoomEditView> (userView->getCallback ()) : nullptr)
		control->setRoom (room);
}

// The constant exists for the sake of its initializer, which makes the two calls while the module
// loads.
const bool venueViewInstalled = [] {
	Venue::setEditViewFactory (makeVenueEditView);
	Venue::setEditViewRoomSetter (showRoomIn);
	return true;
}();

} // namespace
