// The theme's painter: images through the port at an alpha, check boxes
// drawn from rectangles (the same on every port), and the theme's numbered
// metrics.

#include "platform/gui/ThemePainter.h"

#include "core/portable/Truncate.h"
#include "core/values/CString.h"
#include "platform/gui/Image.h"
#include "platform/gui/ThemeManager.h"

namespace {

constexpr int32_t kBuiltInCheckBoxSize = 16;

class ThemePainter final: public IThemePainter
{
public:
	void drawImage (IGraphicsPort* port, IImage* image, int32_t frame, const Rect& rect,
	                const ImageDrawOptions* options, uint64_t) override
	{
		if (!port || !image)
			return;
		int32_t shown = image->getCurrentFrame ();
		// A frame out of range, such as -1, draws the image's current frame.
		bool select = frame >= 0 && frame < image->countFrames () && frame != shown;
		if (select)
			image->setCurrentFrame (frame);
		ImageMode mode;
		if (options)
			mode.alpha = options->alpha;
		// The port is given no frame number, so the choice travels in the image's own current
		// frame. It is put back afterwards because other users share that image.
		port->drawImage (image, {0, 0, image->getWidth (), image->getHeight ()}, rect, mode);
		if (select)
			image->setCurrentFrame (shown);
	}

	void drawCheckBox (IGraphicsPort* port, const Rect& rect, int32_t state, int32_t visualState) override
	{
		if (!port || rect.isEmpty ())
			return;
		bool disabled = visualState == kDisabled;
		Colour frameColour = disabled ? Colour {160, 160, 160, 255} : Colour {64, 64, 64, 255};
		port->fillRect (rect, {Brush::kSolid, {255, 255, 255, 255}});
		port->frameRect (rect, {Pen::kSolid, frameColour, 1.f});
		if (state & kChecked)
		{
			// A quarter of the width is left free on each side: a 16 by 16 box has an inset of 4
			// and an 8 by 8 mark.
			int32_t inset = rect.getWidth () / 4;
			Rect mark {rect.left + inset, rect.top + inset, rect.right - inset, rect.bottom - inset};
			port->fillRect (mark, {Brush::kSolid, frameColour});
		}
	}

	int32_t getThemeMetric (IUnknown* theme, int32_t metric) override
	{
		// Only the check box size is known here; other metrics give 0.
		if (metric != kCheckBoxSize)
			return 0;
		AutoPtr<IVisualStyle> style = queryAs<IVisualStyle> (theme);
		if (!style)
			return kBuiltInCheckBoxSize;
		// A theme without the entry gets the same 16 as no theme at all. Metrics are doubles that
		// may lie far outside int32_t, hence the saturation instead of a plain cast.
		return Core::saturateToInt32 (style->getMetric (CString ("checkboxsize"), kBuiltInCheckBoxSize));
	}
};

} // namespace

IThemePainter* GetThemePainter ()
{
	static ThemePainter painter;
	return &painter;
}
