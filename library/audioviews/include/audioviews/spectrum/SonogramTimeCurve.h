#pragma once
// The time axis of the waterfall as a scale provider: one tick per whole
// second from the far edge (start, a negative time in seconds) up to now.
// Positions run from 0 at start to 1 at now; labels are the whole seconds,
// "-2", "-1", "0", with " s" appended on request. The sonogram painter knows
// it as SonogramPainter::TimeCurve.

#include "audioviews/scales/IScaleProvider.h"

#include "core/object/Object.h"

class SonogramTimeCurve: public Object,
						 public IScaleProvider
{
public:
	DECLARE_CLASS (SonogramTimeCurve, Object)

	SonogramTimeCurve () = default;

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }
	Object* clone () const override;

	/** Ticks from ceil(start) to trunc(end). */
	void setRange (float start, float end);
	/** The axis of a waterfall span seconds deep (span < 0): ticks from
	    ceil(span) up to 0. */
	void setSpan (float span);

	// IScaleProvider: levels 0 and 1 have the same ticks; none is highlighted.
	int32_t getTickCount (int32_t level) const override;
	bool getTick (double& position, String* label, int32_t level, int32_t index) const override;
	bool isHilite (int32_t level, int32_t index) const override { return false; }

	bool appendUnits = false;
	float start = 0.f;
	float scale = 1.f;
	int32_t tickCount = 2;
	int32_t firstTick = 0;
};
