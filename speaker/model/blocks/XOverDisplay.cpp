/*
 * Draws the magnitude curves of the active bands of one or more crossover sources into a single
 * view. Each source is kept and observed from addSource until the destructor, and its curveChanged
 * signal invalidates the view. The next draw then asks every source for fresh values, one per
 * pixel column, and hands them to the painter. Two curves give the painter its mapping: levelCurve
 * covers the level range and positionCurve the view's height.
 */
#include "speaker/blocks/XOverDisplay.h"

#include "speaker/blocks/XOverComponent.h"

#include "audioviews/displays/DisplayEvents.h"
#include "audioviews/graphics/StyleReader.h"

#include "core/object/Message.h"
#include "platform/gui/GraphicsPort.h"

#include <cmath>
#include <limits>

DEFINE_CLASS_RECORD (XOverDisplay, UserControl, "XOverDisplay", ([] () -> Object* {
						 auto* display = new XOverDisplay (Rect ());
						 if (display->getView ())
							 display->retain ();
						 return display;
					 }),
                     nullptr, true);

XOverDisplay::XOverDisplay (const Rect& size)
: UserControl (size, StyleFlags (), String ()),
  levelCurve (0.f, 1.f),
  positionCurve (0.f, 1.f)
{
	// The painter keeps pointers to these two members, so later changes to their ranges take
	// effect without setting the painter up again.
	painter.scale = &levelCurve;
	painter.axis = &positionCurve;
	painter.colour = {255, 255, 255, 255};
	updatePositionCurve ();
}

XOverDisplay::~XOverDisplay ()
{
	// A source may outlive the display; left registered, it would signal a destroyed observer.
	for (AutoPtr<IXOverBands>& source : sources)
		removeObserverFrom (source, asObserver ());
}

void XOverDisplay::addSource (IXOverBands* source)
{
	// Null is ignored, so callers can pass the result of a failed lookup directly.
	if (!source)
		return;
	// The first source fixes the level scale. Later sources are drawn on that scale even if their
	// own range differs.
	if (sources.empty ())
	{
		const XOverDisplayRange* range = source->getDisplayRange ();
		if (range)
			levelCurve.setRange (range->minLevel, range->maxLevel, 1.f);
	}
	addObserverTo (source, asObserver ());
	sources.push_back (AutoPtr<IXOverBands>::shared (source));
}

IXOverBands* XOverDisplay::getSource (int32_t index) const
{
	return index >= 0 && index < countSources () ? sources[size_t (index)].get () : nullptr;
}

void XOverDisplay::updatePositionCurve ()
{
	Rect client = getViewBox ().getClientRect ();
	// Extends two units past both edges: a client height of 100 gives -2 to 102.
	positionCurve.setRange (-2.f, float (client.bottom - client.top) + 2.f, 1.f);
}

void XOverDisplay::onAttached (uint64_t payload)
{
	ViewBox box = getViewBox ();
	IUnknown* style = box.getObject (ViewBox::kOwnStyle);
	// The view's own style has priority; the theme is used only when there is none.
	StyleReader reader (style ? style : box.getTheme ());
	const double weight = reader.getMetric ("curveWeight", 1.);
	// Fractions are cut off, so 2.7 becomes 2; a weight that is not finite becomes 1.
	painter.lineWidth = std::isfinite (weight) ? float (std::trunc (weight)) : 1.f;
	painter.colour = reader.getColour ("curveColor", {255, 255, 255, 255});
	painter.fill = reader.getMetric ("fillEqCurvePaths", 0.) != 0.;
	painter.alpha = float (reader.getMetric ("opacity", 1.));
	updatePositionCurve ();
}

void XOverDisplay::onSizeChanged (Point size)
{
	UserControl::onSizeChanged (size);
	// The position range depends on the client height and must follow each resize.
	updatePositionCurve ();
}

void XOverDisplay::draw (const GuiEvent& event)
{
	AutoPtr<IGraphicsPort> port = DisplayEvents::interfaceOf<IGraphicsPort> (event.first);
	const int32_t width = getViewBox ().getClientRect ().getWidth ();
	if (!port || width < 1)
		return;
	// The buffer only grows. After the view shrinks it holds more values than needed, so width,
	// not its size, is passed on below.
	if (points.size () < size_t (width))
		points.resize (size_t (width));

	for (AutoPtr<IXOverBands>& source : sources)
		for (int32_t band = 0; band < IXOverBands::kBandCount; band++)
		{
			if (!source->isBandActive (band))
				continue;
			// The mark must be set anew for each band, because the buffer still holds the previous
			// band's values and these would otherwise be drawn again.
			points[0] = std::numeric_limits<float>::quiet_NaN ();
			source->getBandResponse (points.data (), uint32_t (band), width);
			if (std::isnan (points[0]))
				continue; // no design for this type: nothing was written
			painter.draw (*port, points.data (), width);
		}
}

void XOverDisplay::notify (ISubject* subject, IMessage& message)
{
	if (messageIdEquals (message, XOverComponent::kCurveChanged))
		getViewBox ().invalidate ();
	else
		UserControl::notify (subject, message);
}
