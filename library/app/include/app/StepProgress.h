#pragma once
// The progress object of one step of a multi-step progress: shows the step's
// value on its own level and folds it into the overall bar.

#include "app/ProgressForwarder.h"

class MultiProgress;

class StepProgress: public ProgressForwarder
{
public:
	/** Holds the owner and the child, each with a reference. */
	StepProgress (MultiProgress* owner, IProgressSink* child);

	/** The state unchanged to the child, then folded into the owner's parent. */
	void updateProgress (const ProgressState& state) override;

protected:
	// Released before the child (the base's member).
	~StepProgress () override = default;

private:
	AutoPtr<MultiProgress> owner;
};
