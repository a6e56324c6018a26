#include "app/StepProgress.h"

#include "app/MultiProgress.h"

StepProgress::StepProgress (MultiProgress* owner, IProgressSink* child)
: ProgressForwarder (child),
  owner (AutoPtr<MultiProgress>::shared (owner))
{}

void StepProgress::updateProgress (const ProgressState& state)
{
	// The display may drop this step while it hears the value.
	AutoPtr<StepProgress> self (AutoPtr<StepProgress>::shared (this));
	ProgressForwarder::updateProgress (state);
	if (owner)
		owner->updateProgress (state);
}
