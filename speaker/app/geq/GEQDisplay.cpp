/*
 * Draws views that show nothing but a centred caption on a plain ground. The two derived classes
 * only hand their text to drawCaption () of GEQDisplay, which takes colours and font from the
 * view's style; the base also has the view redrawn when its size changes.
 */
#include "speaker/app/GEQDisplay.h"

#include "speaker/app/ViewStyle.h"

#include "NamedControls.h"

#include "app/Font.h"
#include "audioviews/graphics/StyleReader.h"
#include "audioviews/graphics/ViewEvents.h"

// Not in the class registry: no skin can ask for the placeholders by name.
DEFINE_CLASS_RECORD (GEQDisplay, UserControl, "GEQDisplay", makeNamedControl<GEQDisplay>, nullptr, true);
DEFINE_CLASS_RECORD (GEQCurveDisplay, GEQDisplay, "GEQCurveDisplay", makeNamedControl<GEQCurveDisplay>, nullptr, true);
DEFINE_CLASS_RECORD (GEQBandDisplay, GEQDisplay, "GEQBandDisplay", makeNamedControl<GEQBandDisplay>, nullptr, true);

GEQDisplay::GEQDisplay (const Rect& size)
: UserControl (size, StyleFlags (), String ())
{}

void GEQDisplay::onSizeChanged (Point size)
{
	UserControl::onSizeChanged (size);
	// The caption is centred in the client area, so a new size moves it and the whole view must be
	// drawn again.
	getViewBox ().invalidate ();
}

void GEQDisplay::drawCaption (const GuiEvent& event, const char* caption)
{
	AutoPtr<IGraphicsPort> port = ViewEvents::interfaceOf<IGraphicsPort> (event.first);
	if (!port)
		return;
	// A style without these entries gives a white ground, black text and the default font. The
	// fill must come before the text, or it would cover it.
	StyleReader reader (ViewStyle::of (getViewBox ()));
	Rect client = getViewBox ().getClientRect ();
	port->fillRect (client, Brush::solid (reader.getColour ("backcolor", {255, 255, 255, 255})));
	Font font = reader.getFont ("textfont", Font::getDefaultFont ());
	port->drawText (client, String (caption), font, Brush::solid (reader.getColour ("textcolor", {0, 0, 0, 255})),
	                IGraphicsPort::kAlignCenter);
}

GEQCurveDisplay::GEQCurveDisplay (const Rect& size)
: GEQDisplay (size)
{}

void GEQCurveDisplay::draw (const GuiEvent& event)
{
	drawCaption (event, "This is the GEQ Curve Display");
}

GEQBandDisplay::GEQBandDisplay (const Rect& size)
: GEQDisplay (size)
{}

void GEQBandDisplay::draw (const GuiEvent& event)
{
	drawCaption (event, "This is the GEQ Band Display");
}
