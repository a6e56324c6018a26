#include "app/MultiProgress.h"
#include "app/ProgressForwarder.h"

#include "app/progress/RecordingDialog.h"

#include <gtest/gtest.h>

using namespace AppTest;

namespace {

int32_t referencesOf (IUnknown* object)
{
	object->retain ();
	return object->release ();
}

} // namespace

TEST (MultiProgress, ThreeStepsWriteTheirTextAndMoveTheParentsBar)
{
	AutoPtr<IProgressSink> dialog (makeDialog ());
	AutoPtr<MultiProgress> steps (new MultiProgress (dialog));
	EXPECT_EQ (steps->getFormat (), String ("Step %(1) of %(2)"));
	steps->setStepCount (3);

	AutoPtr<IProgressSink> first (steps->nextStep ());
	AutoPtr<IProgressSink> second (steps->nextStep ());
	second->updateProgress ({0.5, 0});
	AutoPtr<IProgressSink> third (steps->nextStep ());
	ASSERT_TRUE (first && second && third);
	EXPECT_EQ (steps->getTotal (), 3.);

	// A fourth step raises the count, not the total: the bar passes 1.
	AutoPtr<IProgressSink> fourth (steps->nextStep ());
	EXPECT_EQ (steps->getStepCount (), 4);
	EXPECT_EQ (steps->getTotal (), 3.);
	fourth->updateProgress ({1., 0});

	Calls expected {"setProgressText(Step 1 of 3)", "updateProgress(0, 0)",        "createSubProgress",
	                "setProgressText(Step 2 of 3)", "updateProgress(0.333333, 0)", "createSubProgress",
	                "sub2:updateProgress(0.5, 0)",  "updateProgress(0.5, 0)",      "setProgressText(Step 3 of 3)",
	                "updateProgress(0.666667, 0)",  "createSubProgress",           "setProgressText(Step 4 of 4)",
	                "updateProgress(1, 0)",         "createSubProgress",           "sub4:updateProgress(1, 0)",
	                "updateProgress(1.33333, 0)"};
	EXPECT_EQ (callsOf (dialog), expected);
}

TEST (MultiProgress, WeightedStepsShareTheTotal)
{
	AutoPtr<IProgressSink> dialog (makeDialog ());
	AutoPtr<MultiProgress> steps (new MultiProgress (dialog));
	steps->setFormat ("%(1)/%(2)");
	steps->setStepCount (2);
	steps->setTotal (4.);
	AutoPtr<IProgressSink> light (steps->nextStep (1.));
	AutoPtr<IProgressSink> heavy (steps->nextStep (3.));
	heavy->updateProgress ({0.5, 0});
	// A value not known shows the step on its own level and the share done above.
	heavy->updateProgress ({-1., ProgressState::kValueUnknown});

	Calls expected {"setProgressText(1/2)",        "updateProgress(0, 0)",     "createSubProgress",
	                "setProgressText(2/2)",        "updateProgress(0.25, 0)",  "createSubProgress",
	                "sub2:updateProgress(0.5, 0)", "updateProgress(0.625, 0)", "sub2:updateProgress(-1, 1)",
	                "updateProgress(0.25, 0)"};
	EXPECT_EQ (callsOf (dialog), expected);
}

TEST (MultiProgress, ASingleStepIsTheParentItself)
{
	AutoPtr<IProgressSink> dialog (makeDialog ());
	AutoPtr<MultiProgress> steps (new MultiProgress (dialog));
	int32_t before = referencesOf (dialog);
	AutoPtr<IProgressSink> step (steps->nextStep ());
	EXPECT_EQ (step.get (), dialog.get ());
	EXPECT_EQ (referencesOf (dialog), before + 1);

	steps->updateProgress ({0.3, ProgressState::kValueUnknown});
	steps->updateProgress ({0.5, 0});
	EXPECT_EQ (callsOf (dialog), (Calls {"updateProgress(0.3, 1)", "updateProgress(0.5, 0)"}));
}

TEST (MultiProgress, AParentWithoutSubProgressStillGetsTextAndValue)
{
	AutoPtr<IProgressSink> dialog (makeDialog ());
	queryAs<IProgressRecorder> (dialog)->setSubProgressEnabled (false);
	AutoPtr<MultiProgress> steps (new MultiProgress (dialog));
	steps->setStepCount (2);
	EXPECT_FALSE (AutoPtr<IProgressSink> (steps->nextStep ()));
	EXPECT_FALSE (AutoPtr<IProgressSink> (steps->nextStep ()));
	Calls expected {"setProgressText(Step 1 of 2)", "updateProgress(0, 0)",   "createSubProgress",
	                "setProgressText(Step 2 of 2)", "updateProgress(0.5, 0)", "createSubProgress"};
	EXPECT_EQ (callsOf (dialog), expected);
}

TEST (MultiProgress, BeginStepHoldsTheStepBetweenBeginAndEnd)
{
	AutoPtr<IProgressSink> dialog (makeDialog ());
	AutoPtr<MultiProgress> steps (new MultiProgress (dialog));
	steps->setStepCount (2);
	{
		ProgressHolder step (steps->beginStep ());
		ASSERT_TRUE (step);
		step->setProgressText ("copying");
	}
	Calls expected {"setProgressText(Step 1 of 2)", "updateProgress(0, 0)",          "createSubProgress",
	                "sub1:beginProgress",           "sub1:setProgressText(copying)", "sub1:endProgress"};
	EXPECT_EQ (callsOf (dialog), expected);
}

TEST (MultiProgress, EdgesOfCountTotalAndParent)
{
	AutoPtr<MultiProgress> orphan (new MultiProgress (nullptr));
	EXPECT_FALSE (AutoPtr<IProgressSink> (orphan->nextStep ()));
	EXPECT_FALSE (orphan->beginStep ());
	orphan->updateProgress ({0.5, 0});

	AutoPtr<IProgressSink> dialog (makeDialog ());
	AutoPtr<MultiProgress> steps (new MultiProgress (dialog));
	for (int32_t count : {0, -5})
	{
		steps->setStepCount (count);
		EXPECT_EQ (steps->getStepCount (), 1);
	}
	// A value before the first step, with no total yet, is a share of the
	// step count and never a division by zero.
	steps->setStepCount (2);
	steps->updateProgress ({0.5, 0});
	// A total of 0 or less at the first step becomes the step count.
	steps->setTotal (-1.);
	AutoPtr<IProgressSink> step (steps->nextStep (-7.));
	EXPECT_EQ (steps->getTotal (), 2.);
	step->updateProgress ({1., 0});
	Calls expected {"updateProgress(0, 0)", "setProgressText(Step 1 of 2)", "updateProgress(0, 0)",
	                "createSubProgress",    "sub1:updateProgress(1, 0)",    "updateProgress(0.5, 0)"};
	EXPECT_EQ (callsOf (dialog), expected);
}

TEST (ProgressForwarder, PassesTheBarOnAndKeepsTitleCancelAndSubProgress)
{
	AutoPtr<IProgressSink> dialog (makeDialog ());
	AutoPtr<ProgressForwarder> forwarder (new ProgressForwarder (dialog));
	forwarder->setTitle ("ignored");
	forwarder->setCancelEnabled (false);
	EXPECT_FALSE (AutoPtr<IProgressSink> (forwarder->createSubProgress ()));
	forwarder->beginProgress ();
	forwarder->setProgressText ("text");
	forwarder->updateProgress ({0.5, 0});
	EXPECT_FALSE (forwarder->isCanceled ());
	forwarder->endProgress ();
	EXPECT_EQ (callsOf (dialog), (Calls {"beginProgress", "setProgressText(text)", "updateProgress(0.5, 0)",
	                                     "isCanceled", "endProgress"}));

	// The details interface is the child's own; other interfaces stay here.
	AutoPtr<IProgressDetails> details (queryAs<IProgressDetails> (static_cast<IProgressSink*> (forwarder)));
	EXPECT_EQ (details.get (), queryAs<IProgressDetails> (dialog).get ());
	EXPECT_EQ (queryAs<IProgressSink> (static_cast<IProgressSink*> (forwarder)).get (),
	           static_cast<IProgressSink*> (forwarder));
	EXPECT_FALSE (queryAs<IProgressRecorder> (static_cast<IProgressSink*> (forwarder)));

	AutoPtr<ProgressForwarder> empty (new ProgressForwarder (nullptr));
	EXPECT_FALSE (queryAs<IProgressDetails> (static_cast<IProgressSink*> (empty)));
	empty->updateProgress ({0.5, 0});
	EXPECT_FALSE (empty->isCanceled ());
}
