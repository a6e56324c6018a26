/*
 * Drives the progress dialog that the plug-in manager creates and reads back the log it keeps. The
 * dialog and its sub levels write to one log in call order, with the lines of the first level
 * marked "sub1:". IProgressRecorder reads and clears that log, adds notes and presses cancel.
 * ProgressTestHooks holds switches that act on dialogs made later, so a test that turns one off
 * has to turn it on again.
 */
#include "platform/gui/Progress.h"

#include "core/object/Message.h"
#include "core/object/Object.h"
#include "platform/system/PlugInManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Creates the dialog by class id, as other users of the plug-in manager would. The result is null
// while creation is switched off.
AutoPtr<IProgressSink> makeDialog ()
{
	return AutoPtr<IProgressSink> (GetPlugInManager ()->createObject<IProgressSink> (kProgressDialogClassUID));
}

// Asks the dialog for its state from inside the notification, which shows that the dialog is
// already canceled when its observers hear of it.
class CancelListener: public Object
{
public:
	std::vector<std::string> heard;
	bool canceledWhenHeard = false;
	// Not counted as a reference. It has to be set before the listener observes anything, as
	// notify uses it without a check.
	IProgressSink* dialog = nullptr;

	void notify (ISubject*, IMessage& message) override
	{
		heard.push_back (message.getID ().str ());
		canceledWhenHeard = dialog->isCanceled ();
	}
};

} // namespace

TEST (RecordingProgress, RecordsEveryCallOfTheDialogAndItsLevelsInOneLog)
{
	AutoPtr<IProgressSink> dialog (makeDialog ());
	ASSERT_TRUE (dialog);
	AutoPtr<IProgressRecorder> recorder (queryAs<IProgressRecorder> (dialog));
	ASSERT_TRUE (recorder);

	dialog->setTitle ("Copying");
	queryAs<IProgressDialogControl> (dialog)->setLevels (2, 2);
	dialog->beginProgress ();
	AutoPtr<IProgressSink> sub (dialog->createSubProgress ());
	ASSERT_TRUE (sub);
	sub->setProgressText (String (TextEncoding::kUTF8, "Fil\xC3\xA9 1"));
	sub->updateProgress ({0.25, 0});
	recorder->addNote ("between");
	queryAs<IProgressDetails> (sub)->setDetails ("x");
	dialog->updateProgress ({-1., ProgressState::kValueUnknown});
	// Asking is a call like the others and leaves its own line in the log.
	EXPECT_FALSE (sub->isCanceled ());
	queryAs<IProgressDisplay> (dialog)->endDisplay ();

	Calls expected {"setTitle(Copying)",
	                "setLevels(2, 2)",
	                "beginProgress",
	                "createSubProgress",
	                "sub1:setProgressText(Fil)",
	                "sub1:updateProgress(0.25, 0)",
	                "between",
	                "sub1:setDetails(x)",
	                "updateProgress(-1, 1)",
	                "sub1:isCanceled",
	                "endDisplay"};
	// The text went through as UTF-8: compare it apart.
	Calls calls = recorder->getCalls ();
	ASSERT_EQ (calls.size (), expected.size ());
	EXPECT_EQ (calls[4], "sub1:setProgressText(Fil\xC3\xA9 1)");
	// The accented text was compared on its own above. Putting the placeholder in its slot lets
	// one comparison cover the remaining lines and their order.
	calls[4] = expected[4];
	EXPECT_EQ (calls, expected);

	// Levels are not dialogs.
	EXPECT_FALSE (queryAs<IProgressDialogControl> (sub));
	EXPECT_FALSE (queryAs<IProgressDisplay> (sub));
	recorder->clearCalls ();
	EXPECT_TRUE (recorder->getCalls ().empty ());
}

TEST (RecordingProgress, CancelSignalsTheDialogsObserversAtOnceAndReachesEveryLevel)
{
	AutoPtr<IProgressSink> dialog (makeDialog ());
	AutoPtr<IProgressSink> sub (dialog->createSubProgress ());
	AutoPtr<CancelListener> listener (new CancelListener);
	listener->dialog = dialog;
	addObserverTo (dialog, listener->asObserver ());

	queryAs<IProgressRecorder> (dialog)->pressCancel ();
	EXPECT_EQ (listener->heard, Calls {"cancelButtonHit"});
	EXPECT_TRUE (listener->canceledWhenHeard);
	EXPECT_TRUE (sub->isCanceled ());
	// Locals are destroyed in reverse order, the listener before the dialog, so it has to leave
	// the dialog's observers first.
	removeObserverFrom (dialog, listener->asObserver ());
}

TEST (RecordingProgress, TestSwitchesAndTheLatestDialog)
{
	{
		AutoPtr<IProgressSink> dialog (makeDialog ());
		AutoPtr<IProgressRecorder> latest (ProgressTestHooks::getLatest ());
		EXPECT_EQ (latest.get (), queryAs<IProgressRecorder> (dialog).get ());
		latest->setSubProgressEnabled (false);
		EXPECT_FALSE (AutoPtr<IProgressSink> (dialog->createSubProgress ()));
	}
	// Both references to the dialog ended with the block. A null answer shows that the hook does
	// not keep the latest dialog alive.
	EXPECT_FALSE (AutoPtr<IProgressRecorder> (ProgressTestHooks::getLatest ()));

	ProgressTestHooks::setSubProgressDefault (false);
	// The default is taken when a dialog is made: this one still refuses sub levels after the
	// switch is back on.
	AutoPtr<IProgressSink> without (makeDialog ());
	ProgressTestHooks::setSubProgressDefault (true);
	EXPECT_FALSE (AutoPtr<IProgressSink> (without->createSubProgress ()));
	AutoPtr<IProgressSink> with (makeDialog ());
	EXPECT_TRUE (AutoPtr<IProgressSink> (with->createSubProgress ()));

	ProgressTestHooks::setCreationEnabled (false);
	EXPECT_FALSE (makeDialog ());
	ProgressTestHooks::setCreationEnabled (true);
	EXPECT_TRUE (makeDialog ());
}
