#pragma once
// The theme's painter: draws the theme's own elements (images of the theme
// or of items, check boxes) into a graphics port, so that every list and
// sprite shows them alike, and answers the theme's numbered metrics.

#include "platform/gui/GraphicsPort.h"
#include "platform/guiapi/GraphicsTypes.h"

#include <cstdint>

struct IImage;

/** How an image is drawn; a null options pointer draws it as it is. */
struct ImageDrawOptions
{
	/** 0 (invisible) to 1 (as it is). */
	float alpha = 1.f;
};

struct IThemePainter
{
	/** Numbered metrics of a theme. */
	enum Metric : int32_t
	{
		kCheckBoxSize = 5 ///< the side of a check box; 16 in the built-in theme
	};
	/** Bits of a check box's state word. */
	enum CheckBoxState : int32_t
	{
		kChecked = 1 << 0,
		kCheckBox = 1 << 1 ///< a check box rather than a radio button
	};
	/** Visual states of an element. */
	enum VisualState : int32_t
	{
		kNormal = 0,
		kDisabled = 3
	};

	/** The frame of the image (its current frame for an index outside its
	    frames) stretched into the rectangle, at the options' alpha; the
	    image shows the frame it showed before afterwards. The style value
	    is the item style's own, carried along. Nothing for a null image. */
	virtual void drawImage (IGraphicsPort* port, IImage* image, int32_t frame, const Rect& rect,
	                        const ImageDrawOptions* options, uint64_t styleValue) = 0;
	/** A check box filling the square. */
	virtual void drawCheckBox (IGraphicsPort* port, const Rect& rect, int32_t state, int32_t visualState) = 0;
	/** The metric of the theme (the visual style the view has as theme, or
	    null for the built-in theme's values); 0 for an unknown metric. */
	virtual int32_t getThemeMetric (IUnknown* theme, int32_t metric) = 0;

protected:
	~IThemePainter () = default;
};

/** The one painter of the process; never null, never released. */
IThemePainter* GetThemePainter ();
