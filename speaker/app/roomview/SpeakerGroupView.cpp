/*
 * Draws a group's node picture and name when the group is a master, and asks for a redraw when the
 * selection or the observed objects change. onAttached loads the pictures from the style and
 * subscribes to the speaker list and the active venue; onRemoved and the destructor both undo this
 * through stopObserving. In between, notify decides which messages invalidate the view, and draw
 * works from the group given by setGroup. The observing flag keeps subscribing and unsubscribing
 * in pairs.
 */
#include "speaker/app/SpeakerGroupView.h"

#include "speaker/app/SpeakerGroup.h"
#include "speaker/app/SpeakerNetworkItem.h"
#include "speaker/app/SpeakerNetworkManager.h"
#include "speaker/app/Venue.h"
#include "speaker/app/VenueHost.h"
#include "speaker/app/ViewStyle.h"

#include "NamedControls.h"

#include "app/Font.h"
#include "audioviews/graphics/StyleReader.h"
#include "audioviews/graphics/ViewEvents.h"
#include "core/object/FrameworkIds.h"
#include "core/portable/Truncate.h"
#include "platform/gui/Image.h"
#include "platform/gui/View.h"
#include "core/values/Variant.h"

DEFINE_CLASS_RECORD (SpeakerGroupView, UserControl, "SpeakerGroupView", makeNamedControl<SpeakerGroupView>, nullptr,
                     false);

namespace {

const CString kSelectionChanged ("selectionChanged");

} // namespace

SpeakerGroupView::SpeakerGroupView (const Rect& size)
: UserControl (size, StyleFlags (), String ())
{}

SpeakerGroupView::~SpeakerGroupView ()
{
	// Covers a view destroyed without onRemoved; after a normal removal the call finds observing
	// false and does nothing.
	stopObserving ();
}

void SpeakerGroupView::setGroup (SpeakerGroup* newGroup)
{
	group = AutoPtr<SpeakerGroup>::shared (newGroup);
}

void SpeakerGroupView::setGrid (int32_t stepX, int32_t stepY, int32_t originX, int32_t originY)
{
	gridX = stepX;
	gridY = stepY;
	offsetX = originX;
	offsetY = originY;
}

void SpeakerGroupView::onAttached (uint64_t payload)
{
	// The style comes from the enclosing view when there is one. It must be set before the reader
	// below looks up the pictures.
	ViewBox box = getViewBox ();
	if (enclosing)
		box.setOwnStyle (ViewStyle::of (ViewBox (enclosing)));
	StyleReader reader (ViewStyle::of (box));
	groupNode = AutoPtr<IImage>::shared (reader.getImage ("groupNode"));
	masterNode = AutoPtr<IImage>::shared (reader.getImage ("masterNode"));
	// A second attach without a removal between reloads the pictures but does not subscribe twice.
	if (!observing)
	{
		observing = true;
		observedList = &SpeakerNetworkManager::instance ();
		observedList->addObserver (this);
		// The venue is kept because unsubscribing must reach this same object, even if another
		// venue is active by then.
		observedVenue = AutoPtr<Venue>::shared (VenueHost::get ().getActiveVenue ());
		if (observedVenue)
			observedVenue->addObserver (this);
	}
	UserControl::onAttached (payload);
}

void SpeakerGroupView::onRemoved (uint64_t payload)
{
	stopObserving ();
	UserControl::onRemoved (payload);
}

void SpeakerGroupView::stopObserving ()
{
	if (!observing)
		return;
	// Cleared first, so that a repeated call returns at once.
	observing = false;
	// The list is called only if the manager is still the object subscribed to; one that has gone
	// or been replaced must not be touched.
	if (observedList && SpeakerNetworkManager::peek () == observedList)
		observedList->removeObserver (this);
	observedList = nullptr;
	if (observedVenue)
		observedVenue->removeObserver (this);
	observedVenue = nullptr;
}

void SpeakerGroupView::notify (ISubject* subject, IMessage& message)
{
	if (message.getID () == kSelectionChanged)
	{
		if (!group)
			return;
		// A master group redraws on any selection change. Another group does so only when the
		// message's first argument is a speaker it contains, so a message without arguments leaves
		// it as it is.
		bool redraw = group->isMaster ();
		if (!redraw && message.getArgCount () > 0)
		{
			auto* item = unknownCast<SpeakerNetworkItem> (message.getArg (0).getObject ());
			redraw = item && group->containsItem (item);
		}
		if (redraw)
			getViewBox ().invalidate ();
	}
	else if (message.getID () == FrameworkIds::kChanged)
		getViewBox ().invalidate ();
}

void SpeakerGroupView::draw (const GuiEvent& event)
{
	AutoPtr<IGraphicsPort> port = ViewEvents::interfaceOf<IGraphicsPort> (event.first);
	if (port && group && group->isMaster ())
	{
		StyleReader reader (ViewStyle::of (getViewBox ()));
		// Read at every draw; the layer draws nothing with them yet.
		reader.getColour ("forecolor", {0, 0, 0, 255});
		reader.getMetric ("strokewidth", 1.0);

		Rect client = getViewBox ().getClientRect ();
		// Without a picture the node still takes 20 by 20, which keeps the title in place. For a
		// client area of 100 by 60 at the origin the centre is 50, 30, and such a node spans 40 to
		// 60 across and 20 to 40 down.
		int32_t centreX = client.getWidth () / 2;
		int32_t centreY = client.getHeight () / 2;
		IImage* image = masterNode.get ();
		int32_t width = image ? image->getWidth () : 20;
		int32_t height = image ? image->getHeight () : 20;
		Rect node;
		node.left = Core::saturateToInt32 (int64_t (centreX) - Core::truncateToInt64 (width * 0.5));
		node.top = Core::saturateToInt32 (int64_t (centreY) - Core::truncateToInt64 (height * 0.5));
		node.right = Core::saturateToInt32 (int64_t (node.left) + width);
		node.bottom = Core::saturateToInt32 (int64_t (node.top) + height);
		if (image)
		{
			int32_t frame = image->getFrameIndex ("normal");
			// A negative index means there is no frame of that name; the picture then keeps its
			// current frame.
			if (frame >= 0)
				image->setCurrentFrame (frame);
			port->drawImage (image, Rect {0, 0, width, height}, node, ImageMode ());
		}
		// The name starts one unit below the node and may use the full width; in the example above
		// its top is 41.
		Rect title {client.left, Core::saturateToInt32 (int64_t (node.bottom) + 1), client.right, client.bottom};
		Font font = reader.getFont ("textfont", Font::getDefaultFont ());
		port->drawText (title, group->getName (), font, Brush::solid (reader.getColour ("textcolor", {0, 0, 0, 255})),
		                IGraphicsPort::kAlignTop);
	}
	UserControl::draw (event);
}
