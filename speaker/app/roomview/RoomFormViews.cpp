/*
 * Paints the controls that the skin's forms use on the room plan: the item with its icon and
 * title, and three sprites shown during a drag. A static object registers a maker function for
 * each under a class name at load, which lets a form create them by name. When drawing, the item
 * and the target sprite get their data from the controller bound to their view, a
 * SpeakerPositionComponent for the item and an object with a "swapping" property for the sprite.
 * They keep no copy of that data, so a redraw shows its present state.
 */
#include "speaker/app/RoomFormViews.h"

#include "speaker/app/SpeakerNetworkItem.h"
#include "speaker/app/SpeakerPosition.h"
#include "speaker/app/SpeakerPositionComponent.h"
#include "speaker/app/ViewStyle.h"

#include "speaker/SpeakerComponent.h"

#include "app/Font.h"
#include "audioviews/graphics/StyleReader.h"
#include "audioviews/graphics/ViewEvents.h"
#include "params/IParameter.h"
#include "platform/gui/Image.h"
#include "platform/gui/View.h"
#include "platform/gui/ViewClassTable.h"
#include "core/values/Variant.h"

#include <algorithm>

DEFINE_CLASS_ABSTRACT (SpeakerItemView, UserControl, "SpeakerItemView");
DEFINE_CLASS_ABSTRACT (SpeakerDragSpriteView, UserControl, "SpeakerDragSpriteView");

namespace {

const Colour kBlack {0, 0, 0, 255};
const Colour kGrey {128, 128, 128, 255};

/** The new control's view with the creation reference, or null. */
IView* viewOf (UserControl* control)
{
	IView* view = control->getView ();
	if (!view)
		control->release ();
	return view;
}

/** Enters the form classes into the GUI's view class table at load. */
struct FormClassRegistration
{
	FormClassRegistration ()
	{
		ViewClasses::registerClass ("SpeakerItemView", SpeakerItemView::kViewClass,
		                            [] () { return viewOf (new SpeakerItemView); });
		// One control class serves three registered names; the kind passed here decides what its
		// draw paints.
		ViewClasses::registerClass ("SpeakerDragTargetView", SpeakerDragSpriteView::kTargetClass, [] () {
			return viewOf (new SpeakerDragSpriteView (SpeakerDragSpriteView::kTarget));
		});
		ViewClasses::registerClass ("SpeakerDragSourceView", SpeakerDragSpriteView::kSourceClass, [] () {
			return viewOf (new SpeakerDragSpriteView (SpeakerDragSpriteView::kSource));
		});
		ViewClasses::registerClass ("SpeakerDragInvalidView", SpeakerDragSpriteView::kInvalidClass, [] () {
			return viewOf (new SpeakerDragSpriteView (SpeakerDragSpriteView::kInvalid));
		});
	}
} formClassRegistration;

/** An integer property of the object behind the interface; 0 when none. */
int64_t propertyOf (IUnknown* object, const char* name)
{
	// An object of another class and one that does not know the name both give 0, which the target
	// sprite takes as not swapping.
	Object* target = unknownCast<Object> (object);
	Variant value;
	if (!target || !target->getProperty (value, CString (name)))
		return 0;
	return value.asInt ();
}

/** A frame of dashes along the rectangle's edges. */
void frameDashed (IGraphicsPort& port, const Rect& rect, const Pen& pen)
{
	// Dashes are 3 long and start every 6 units; min cuts the last one at the edge. With a width
	// of 38 the last dash starts at 36 and ends at 38 instead of 39. Of the pen only the colour
	// counts, as the dashes are filled one unit thick.
	for (int32_t x = rect.left; x < rect.right; x += 6)
	{
		int32_t end = std::min (x + 3, rect.right);
		port.fillRect ({x, rect.top, end, rect.top + 1}, Brush::solid (pen.colour));
		port.fillRect ({x, rect.bottom - 1, end, rect.bottom}, Brush::solid (pen.colour));
	}
	for (int32_t y = rect.top; y < rect.bottom; y += 6)
	{
		int32_t end = std::min (y + 3, rect.bottom);
		port.fillRect ({rect.left, y, rect.left + 1, end}, Brush::solid (pen.colour));
		port.fillRect ({rect.right - 1, y, rect.right, end}, Brush::solid (pen.colour));
	}
}

} // namespace

SpeakerItemView::SpeakerItemView ()
: UserControl ({0, 0, kSize, kSize}, StyleFlags (), String ())
{}

void SpeakerItemView::draw (const GuiEvent& event)
{
	AutoPtr<IGraphicsPort> port = ViewEvents::interfaceOf<IGraphicsPort> (event.first);
	// Without a position component as controller there is nothing to show, and the item stays
	// unpainted.
	auto* controller = unknownCast<SpeakerPositionComponent> (getViewBox ().getController ());
	if (!port || !controller)
		return;
	StyleReader reader (ViewStyle::of (getViewBox ()));
	Rect client = getViewBox ().getClientRect ();
	SpeakerPosition* position = controller->getPosition ();
	SpeakerNetworkItem* speaker = position ? position->getItem () : nullptr;
	IParameter* hilite = controller->getHiliteParam ();
	// Painted first, so that the icon and the title lie on top of the highlight.
	if (hilite && hilite->getValue ().asInt () != 0)
		port->fillRect (client, Brush::solid (reader.getColour ("hilitecolor", {80, 150, 230, 255})));

	// The icon ends at 26 and the title starts at 27, so the two do not touch. In a client area 40
	// wide the icon box is 24 by 24, and an image of another size is scaled to it.
	Rect icon {client.left + 8, client.top + 2, client.right - 8, client.top + 26};
	// Three cases follow: a speaker with an icon, a speaker without one, and a position with no
	// speaker, which gets a dashed box.
	IImage* image = speaker ? speaker->getIcon () : nullptr;
	if (image)
		port->drawImage (image, {0, 0, image->getWidth (), image->getHeight ()}, icon, ImageMode ());
	else if (speaker)
	{
		// No icon in the theme: a cabinet with its two drivers.
		Colour ink = reader.getColour ("forecolor", kBlack);
		port->frameRect (icon, Pen {Pen::kSolid, ink, 1.f});
		port->fillEllipse ({icon.left + 7, icon.top + 3, icon.right - 7, icon.top + 9}, Brush::solid (ink));
		port->fillEllipse ({icon.left + 4, icon.top + 11, icon.right - 4, icon.bottom - 2}, Brush::solid (ink));
	}
	else
		frameDashed (*port, icon, Pen {Pen::kSolid, reader.getColour ("missingcolor", kGrey), 1.f});

	// A placed speaker shows its title: the name its speaker component carries
	// (its identifier until renamed); a missing one its stored identifier.
	String title;
	SpeakerComponent* component = speaker ? speaker->getSpeakerComponent () : nullptr;
	if (IParameter* name = component ? component->getNameParam () : nullptr)
		name->getValue ().toString (title);
	// This also catches a speaker that has no component or whose name is empty.
	if (title.isEmpty () && position)
		title = position->getSpeakerID ();
	// The same font measures the text and draws it; with different ones the shortened title might
	// not fit.
	Font font = reader.getFont ("itemfont", Font::getDefaultFont ());
	// Identifiers are wider than the item: end them with "..." rather than
	// letting both ends fall outside the item.
	Font::shortenText (title, float (client.getWidth ()), font, Font::kShortenEnd);
	port->drawText ({client.left, client.top + 27, client.right, client.bottom}, title, font,
	                Brush::solid (reader.getColour ("textcolor", kBlack)), IGraphicsPort::kAlignCenter);
}

SpeakerDragSpriteView::SpeakerDragSpriteView (Kind kind)
: UserControl ({0, 0, SpeakerItemView::kSize, SpeakerItemView::kSize}, StyleFlags (), String ()),
  kind (kind)
{}

void SpeakerDragSpriteView::draw (const GuiEvent& event)
{
	AutoPtr<IGraphicsPort> port = ViewEvents::interfaceOf<IGraphicsPort> (event.first);
	if (!port)
		return;
	// SpeakerDragHandler binds the room edit view to its sprites, and that view's getProperty
	// answers "swapping".
	IUnknown* room = getViewBox ().getController ();
	Rect client = getViewBox ().getClientRect ();
	switch (kind)
	{
	case kTarget:
	{
		bool swapping = propertyOf (room, "swapping") != 0;
		Colour colour = swapping ? Colour {230, 140, 20, 255} : Colour {40, 170, 70, 255};
		// The low alpha lets the plan show through the fill, while the frame keeps the full
		// colour.
		port->fillRect (client, Brush::solid ({colour.red, colour.green, colour.blue, 70}));
		port->frameRect (client, Pen {Pen::kSolid, colour, 2.f});
		if (swapping)
		{
			// Two arrows: the speakers change places.
			Pen pen {Pen::kSolid, colour, 2.f};
			// The points are fixed and do not scale with the client area. The upper line points
			// right with half an arrowhead above it, the lower one points left with half a head
			// below.
			port->drawLine ({8, 14}, {32, 14}, pen);
			port->drawLine ({26, 9}, {32, 14}, pen);
			port->drawLine ({8, 26}, {32, 26}, pen);
			port->drawLine ({8, 26}, {14, 31}, pen);
		}
		break;
	}
	case kSource:
		// Marks the place the dragged speaker comes from; the handler moves this sprite to the
		// source position.
		frameDashed (*port, client, Pen {Pen::kSolid, kGrey, 1.f});
		break;
	case kInvalid:
	{
		Colour red {210, 40, 40, 255};
		port->frameRect (client, Pen {Pen::kSolid, red, 2.f});
		Pen pen {Pen::kSolid, red, 3.f};
		// Unlike the arrows, the cross follows the client area, ending 8 units short of its right
		// and bottom edges.
		port->drawLine ({8, 8}, {client.right - 8, client.bottom - 8}, pen);
		port->drawLine ({client.right - 8, 8}, {8, client.bottom - 8}, pen);
		break;
	}
	}
}
