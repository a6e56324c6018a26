#pragma once
// Splits one progress display into a known number of weighted steps: writes
// the step text ("Step %(1) of %(2)" by default) onto the display, keeps its
// bar at the share of the finished steps and hands each step a progress
// object of its own whose values fold into that bar.
//
//     AutoPtr<MultiProgress> steps (new MultiProgress (progress));
//     steps->setStepCount (2);
//     {
//         ProgressHolder step (steps->beginStep ());
//         ... report into step.get () ...
//     }

#include "app/ProgressHolder.h"

#include "core/values/String.h"

class MultiProgress: public RefCounted
{
public:
	/** Holds the parent with a reference; null makes every step null. */
	explicit MultiProgress (IProgressSink* parent);

	const String& getFormat () const { return format; }
	/** Placeholders: "%(1)" the step's number from 1, "%(2)" the number of steps. */
	void setFormat (const String& text) { format = text; }
	int32_t getStepCount () const { return stepCount; }
	/** n, or 1 for a count below 1. */
	void setStepCount (int32_t n) { stepCount = n > 0 ? n : 1; }
	double getTotal () const { return total; }
	/** The sum of weights that the bar counts as full; the step count when it
	    is 0 or less at the first step. */
	void setTotal (double value) { total = value; }

	/** Moves to the next step (weight below 0: 1), raising the step count when
	    it is passed. With two steps or more the parent gets the step text and
	    the share done, and the answer is a new step progress over the
	    parent's sub-progress (null when the parent makes none); a single step
	    answers the parent itself. One reference for the caller; null without
	    a parent. */
	IProgressSink* nextStep (double weight = -1.);
	/** nextStep, begun; the holder ends it. */
	ProgressHolder beginStep (double weight = -1.) { return ProgressHolder (nextStep (weight)); }
	/** Folds a value of the current step into the parent's bar. */
	void updateProgress (const ProgressState& state);

protected:
	~MultiProgress () override = default;

private:
	String format;
	AutoPtr<IProgressSink> parent;
	int32_t stepCount = 1;
	int32_t current = -1;
	double total = 0.;
	double stepWeight = 0.;
	double done = 0.;
};
