#pragma once
// Shows the magnitude responses of crossover bands: for every source (a
// crossover block reached through IXOverBands) the curve of each active
// band, high-pass first, on the level axis of the first source and the
// logarithmic frequency axis of each source's own display range. Repaints
// whenever a source signals "curveChanged".
//
// The responses are computed at every paint, one point per pixel column,
// into a point array that only grows. A band whose type has no design
// writes no point: the display puts NaN into the first column before asking
// and draws nothing when it is still there, since a response never writes
// NaN.

#include "speaker/blocks/IXOverBands.h"

#include "audioviews/curves/CurveLinePainter.h"

#include "app/UserControl.h"
#include "core/portable/RefCounted.h"
#include "storage/ValueCurve.h"

#include <vector>

class XOverDisplay: public UserControl
{
	DECLARE_CLASS (XOverDisplay, UserControl)

public:
	explicit XOverDisplay (const Rect& size);
	~XOverDisplay () override;

	/** Retains and observes the source; the first one sets the level axis. */
	void addSource (IXOverBands* source);
	int32_t countSources () const { return int32_t (sources.size ()); }
	IXOverBands* getSource (int32_t index) const;

	const CurveLinePainter& getPainter () const { return painter; }
	const LinearCurve& getLevelCurve () const { return levelCurve; }
	const LinearCurve& getPositionCurve () const { return positionCurve; }

	// UserControl
	/** Reads the style: "curveWeight", "curveColor", "fillEqCurvePaths", "opacity". */
	void onAttached (uint64_t payload) override;
	void onSizeChanged (Point size) override;
	void draw (const GuiEvent& event) override;
	/** "curveChanged" from any source invalidates the whole view. */
	void notify (ISubject* subject, IMessage& message) override;

private:
	std::vector<AutoPtr<IXOverBands>> sources;
	LinearCurve levelCurve;
	LinearCurve positionCurve;
	CurveLinePainter painter;
	std::vector<float> points;

	void updatePositionCurve ();
};
