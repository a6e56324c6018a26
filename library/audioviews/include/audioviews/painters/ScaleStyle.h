#pragma once
// One scale axis drawn from a tick source: tick lines across a rectangle and
// the tick labels beside them, as the level meter views draw their dB scale.
// Built on the stack for one rendering: given the provider, read from the
// visual style, used, dropped.
//
//     ScaleStyle scale (model->getScaleProvider ());
//     scale.read (style);
//     scale.drawTicks (port, tickArea, ScaleStyle::kHorizontal);
//     scale.drawLabels (port, labelArea, ScaleStyle::kHorizontal);
//
// Positions along the axis are 0..1 from the left, or from the bottom for a
// vertical axis; coordinates round half away from zero.

#include "app/Font.h"
#include "audioviews/scales/IScaleProvider.h"

#include "core/portable/RefCounted.h"
#include "platform/gui/GraphicsPort.h"

#include <cstdint>

struct IUnknown;

struct ScaleStyle
{
	/** Bits of the orientation word. */
	enum Orientation : int32_t
	{
		kHorizontal = 1,
		kVertical = 2,      ///< positions run upwards
		kLabelsLeft = 0x200 ///< vertical labels at the left of their rectangle
	};

	/** Positions are multiplied by it; a negative zoom mirrors (position × zoom + 1). */
	double zoom = 1.0;
	Colour tickColor {211, 211, 211, 255};
	Colour textColor {211, 211, 211, 255};
	Colour hiliteTickColor {211, 211, 211, 255};
	Colour hiliteTextColor {211, 211, 211, 255};
	int32_t textVOffset = 0;
	int32_t textHOffset = 0;
	/** The label inset. */
	int32_t paddingLeft = 0;
	int32_t paddingTop = 0;
	int32_t paddingRight = 0;
	int32_t paddingBottom = 0;
	/** Labels at every second tick only. */
	bool reducedText = false;
	/** The least gap between two labels, as the grid painter keeps it. */
	int32_t labelSpacing = 3;
	Font font;
	AutoPtr<IScaleProvider> provider;

	/** The provider is retained. */
	explicit ScaleStyle (IScaleProvider* provider = nullptr);

	/** Reads the keys "textfont", "scale.tickcolor", "scale.textcolor",
	    "scale.hilitetick", "scale.hilitetext", "scale.textvoffset",
	    "scale.texthoffset", the four "scalepadding.*" and "scale.reducedtext". */
	void read (IUnknown* style);
	/** The alpha byte of the four colours. */
	void setAlpha (double opacity);
	double applyZoom (double position) const;

	/** The ticks of one level; false (nothing drawn) when the level has no
	    ticks or they would lie 5 pixels apart or closer. */
	bool drawTickLevel (IGraphicsPort& port, const Rect& rect, int32_t orientation, int32_t level, float penWidth);
	/** Level 1 at width 1 with level 2 at width 2 over it; when level 1 is too
	    dense, level 2 at width 1, else level 3. */
	void drawTicks (IGraphicsPort& port, const Rect& rect, int32_t orientation);
	/** The labels of level 2 (or 3 or 4 when denser than 6 pixels); a label
	    closer than labelSpacing to the one drawn before it is left out. */
	void drawLabels (IGraphicsPort& port, const Rect& rect, int32_t orientation);
	/** The width of the widest label drawLabels shows over an extent (pixels
	    along the scale); 0 without labels. */
	int32_t measureWidestLabel (int64_t extent) const;

private:
	/** The label level over the extent and its tick count; false without labels. */
	bool chooseLabelLevel (int64_t extent, int32_t& level, int32_t& count) const;
};

namespace ScaleMath {

/** Half away from zero, held within the 32-bit range. */
int32_t round (double value);

} // namespace ScaleMath
