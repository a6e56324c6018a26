#pragma once
// Placeholders of the graphic-EQ displays: GEQDisplay redraws itself whole
// when its size changes; GEQCurveDisplay and GEQBandDisplay fill their area
// with the style's "backcolor" (default opaque white) and write a caption
// that names them in "textfont" and "textcolor" (default opaque black). They
// show nothing of the graphic EQ and nothing feeds them yet; nothing in the
// program makes them, and they cannot be made by name.

#include "app/UserControl.h"

class GEQDisplay: public UserControl
{
	DECLARE_CLASS (GEQDisplay, UserControl)

public:
	explicit GEQDisplay (const Rect& size = Rect ());

	/** The default handling, then the whole view is invalidated. */
	void onSizeChanged (Point size) override;

protected:
	/** The background and the caption centred in the client rectangle. */
	void drawCaption (const GuiEvent& event, const char* caption);
};

class GEQCurveDisplay: public GEQDisplay
{
	DECLARE_CLASS (GEQCurveDisplay, GEQDisplay)

public:
	explicit GEQCurveDisplay (const Rect& size = Rect ());

	void draw (const GuiEvent& event) override;
};

class GEQBandDisplay: public GEQDisplay
{
	DECLARE_CLASS (GEQBandDisplay, GEQDisplay)

public:
	explicit GEQBandDisplay (const Rect& size = Rect ());

	void draw (const GuiEvent& event) override;
};
