/*
 * Splits one parent progress into weighted steps. Each nextStep call closes the step before it and
 * hands out a sink whose values come back through updateProgress, scaled to the step's share of
 * the total.
 */
#include "app/MultiProgress.h"

#include "app/StepProgress.h"

#include "core/values/TranslationTable.h"
#include "core/values/Variant.h"

namespace {

TranslationScope multiProgressScope ("MultiProgress");
const LocalString stepText ("Step %(1) of %(2)");
const bool multiProgressScopeEnded = (TranslationScope::end (), true);

} // namespace

MultiProgress::MultiProgress (IProgressSink* parent)
: format (stepText.getText ()),
  parent (AutoPtr<IProgressSink>::shared (parent))
{}

// The caller receives a reference to the returned sink, or null when there is nowhere to report.
IProgressSink* MultiProgress::nextStep (double weight)
{
	if (!parent)
		return nullptr;
	if (total <= 0.)
		total = stepCount;
	current++;
	int32_t number = current + 1;
	if (stepCount < number)
		stepCount = number;
	// A step's weight counts as done only when the next step begins; a negative new weight stands
	// for 1.
	done += stepWeight;
	stepWeight = weight < 0. ? 1. : weight;

	if (stepCount < 2)
	{
		// A single step reports straight into the parent.
		parent->retain ();
		return parent;
	}
	String text;
	text.appendFormat (format, Variant (int64_t (number)), Variant (int64_t (stepCount)));
	parent->setProgressText (text);
	parent->updateProgress ({done / total, 0});
	AutoPtr<IProgressSink> sub (parent->createSubProgress ());
	if (!sub)
		return nullptr;
	return new StepProgress (this, sub);
}

void MultiProgress::updateProgress (const ProgressState& state)
{
	if (!parent)
		return;
	// Before the first step the total may still be unset: count the steps.
	double whole = total > 0. ? total : double (stepCount);
	// With done 1, stepWeight 2, total 4 and a value of 0.5, the parent gets (2 * 0.5 + 1) / 4 =
	// 0.5.
	if ((state.flags & ProgressState::kValueUnknown) == 0)
		parent->updateProgress ({(stepWeight * state.value + done) / whole, 0});
	else if (stepCount == 1)
		parent->updateProgress (state);
	else
		parent->updateProgress ({done / whole, 0});
}
