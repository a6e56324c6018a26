/*
 * Writes progress calls as text lines into a log and passes many of them on to a progress screen,
 * if ScreenHooks has one. A dialog and the sub-progress levels made from it hold the same Shared
 * record, with the log, the cancel flag and the level counter, so it lives as long as the last of
 * them. Its address is also what tells the screen which dialog a call concerns. Title,
 * beginProgress and endProgress reach the screen from the dialog alone, while text, values and
 * cancel queries do so from a level as well.
 */
#include "progress/RecordingProgress.h"

#include "platform/gui/ScreenHooks.h"

#include "core/factory/ClassFactory.h"
#include "core/object/Message.h"
#include "platform/system/PlugInManager.h"

#include <cstdio>
#include <utility>

namespace {

// Main thread only, as every call of the GUI layer.
RecordingProgress* latestDialog = nullptr;
// Copied into a dialog when it is constructed, so a change does not touch dialogs that already
// exist.
bool subProgressDefault = true;
bool creationEnabled = true;

std::string utf8 (const String& text)
{
	// UTF-8 needs at most four bytes for a character, plus one for the terminator: a length of 3
	// gives 13 bytes. The buffer starts zeroed.
	std::vector<char> buffer (size_t (text.length ()) * 4 + 1);
	text.toCString (TextEncoding::kUTF8, buffer.data (), int32_t (buffer.size ()));
	return buffer.data ();
}

} // namespace

RecordingProgress::RecordingProgress ()
: shared (std::make_shared<Shared> ())
{
	shared->subProgress = subProgressDefault;
	// Sub-progress levels use the other constructor and so do not become the latest dialog.
	latestDialog = this;
}

RecordingProgress::RecordingProgress (std::shared_ptr<Shared> shared, std::string prefix)
: shared (std::move (shared)),
  prefix (std::move (prefix))
{}

RecordingProgress::~RecordingProgress ()
{
	if (latestDialog == this)
		latestDialog = nullptr;
	// Takes a dialog off the screen even if endProgress was not called; a level that ends leaves
	// it up.
	if (IProgressScreen* screen = ScreenHooks::getProgressScreen (); screen && isDialog ())
		screen->showProgress (shared.get (), false);
}

tresult RecordingProgress::queryInterface (UIDRef iid, void** object)
{
	// Sub-progress objects are levels of the dialog, not dialogs.
	if (!isDialog () && (iid == IProgressDialogControl::kIID || iid == IProgressDisplay::kIID))
		return Object::queryInterface (iid, object);
	return queryInterfaceOf<Object, IProgressSink, IProgressDialogControl, IProgressDisplay, IProgressDetails,
	                        IProgressRecorder> (this, iid, object);
}

void RecordingProgress::record (const std::string& call)
{
	// The prefix tells the levels apart in the common log, as in "sub1:beginProgress".
	shared->calls.push_back (prefix + call);
}

void RecordingProgress::setTitle (const String& title)
{
	record ("setTitle(" + utf8 (title) + ")");
	if (IProgressScreen* screen = ScreenHooks::getProgressScreen (); screen && isDialog ())
		screen->setProgressTitle (shared.get (), title);
}

void RecordingProgress::setCancelEnabled (bool state)
{
	record (state ? "setCancelEnabled(true)" : "setCancelEnabled(false)");
	if (IProgressScreen* screen = ScreenHooks::getProgressScreen ())
		screen->setCancelEnabled (shared.get (), state);
}

void RecordingProgress::beginProgress ()
{
	record ("beginProgress");
	if (IProgressScreen* screen = ScreenHooks::getProgressScreen (); screen && isDialog ())
		screen->showProgress (shared.get (), true);
}

void RecordingProgress::endProgress ()
{
	record ("endProgress");
	if (IProgressScreen* screen = ScreenHooks::getProgressScreen (); screen && isDialog ())
		screen->showProgress (shared.get (), false);
}

IProgressSink* RecordingProgress::createSubProgress ()
{
	record ("createSubProgress");
	// The refused request is in the log all the same, but uses up no number.
	if (!shared->subProgress)
		return nullptr;
	// The counter belongs to the whole dialog and prefixes do not nest: the first level created
	// from "sub1:" is "sub2:", not "sub1:sub2:".
	std::string name = "sub" + std::to_string (++shared->subCount) + ":";
	return static_cast<IProgressSink*> (new RecordingProgress (shared, name));
}

void RecordingProgress::setProgressText (const String& text)
{
	record ("setProgressText(" + utf8 (text) + ")");
	if (IProgressScreen* screen = ScreenHooks::getProgressScreen ())
		screen->setProgressText (shared.get (), text);
}

void RecordingProgress::updateProgress (const ProgressState& state)
{
	char text[64];
	// A value of 0.5 with no flags gives "updateProgress(0.5, 0)". Even the longest %g text and a
	// ten-digit number stay within the buffer.
	std::snprintf (text, sizeof (text), "updateProgress(%g, %u)", state.value, unsigned (state.flags));
	record (text);
	if (IProgressScreen* screen = ScreenHooks::getProgressScreen ())
		screen->setProgressValue (shared.get (), state.value, (state.flags & ProgressState::kValueUnknown) != 0);
}

bool RecordingProgress::isCanceled ()
{
	record ("isCanceled");
	// Cancelling sticks: once the screen reports it, later queries answer true from any level,
	// whatever the button does then.
	if (IProgressScreen* screen = ScreenHooks::getProgressScreen (); screen && screen->isCancelPressed (shared.get ()))
		shared->canceled = true;
	return shared->canceled;
}

void RecordingProgress::attach (IUnknown* object)
{
	record ("attach");
	// Keeps the object alive until another one is attached or this level ends.
	attached = AutoPtr<IUnknown>::shared (object);
}

void RecordingProgress::setLevels (int32_t count, int32_t shown)
{
	record ("setLevels(" + std::to_string (count) + ", " + std::to_string (shown) + ")");
}

void RecordingProgress::beginDisplay ()
{
	record ("beginDisplay");
	if (IProgressScreen* screen = ScreenHooks::getProgressScreen ())
		screen->showProgress (shared.get (), true);
}

void RecordingProgress::endDisplay ()
{
	record ("endDisplay");
	if (IProgressScreen* screen = ScreenHooks::getProgressScreen ())
		screen->showProgress (shared.get (), false);
}

void RecordingProgress::setDetails (const String& text)
{
	record ("setDetails(" + utf8 (text) + ")");
}

const std::vector<std::string>& RecordingProgress::getCalls () const
{
	return shared->calls;
}

void RecordingProgress::clearCalls ()
{
	// Empties the log for the dialog and its levels together, while the cancel flag and the level
	// counter stay.
	shared->calls.clear ();
}

void RecordingProgress::addNote (const char* text)
{
	// Bypasses record, so a note carries no prefix; null becomes an empty line.
	shared->calls.push_back (text ? text : "");
}

void RecordingProgress::pressCancel ()
{
	record ("pressCancel");
	// Set before the signal, so an observer that asks isCanceled in response already gets true. On
	// a level the flag is set but nothing is signalled.
	shared->canceled = true;
	// The button belongs to the dialog: its observers hear it.
	if (isDialog ())
	{
		AutoPtr<Message> message (new Message ("cancelButtonHit"));
		signal (*message);
	}
}

void RecordingProgress::setSubProgressEnabled (bool state)
{
	// Applies to the dialog and its levels alike; levels already created go on working.
	shared->subProgress = state;
}

//------------------------------------------------------------------------------------------------

IProgressRecorder* ProgressTestHooks::getLatest ()
{
	if (latestDialog == nullptr)
		return nullptr;
	// The caller receives a reference of its own and has to release it.
	latestDialog->retain ();
	return static_cast<IProgressRecorder*> (latestDialog);
}

void ProgressTestHooks::setSubProgressDefault (bool state)
{
	subProgressDefault = state;
}

void ProgressTestHooks::setCreationEnabled (bool state)
{
	creationEnabled = state;
}

namespace {

IUnknown* createDialog (UIDRef, void*)
{
	// Checked at each request, so creation can be switched off and on while the class stays
	// registered.
	if (!creationEnabled)
		return nullptr;
	return static_cast<IProgressSink*> (new RecordingProgress);
}

// Offered to the plug-in manager while the program loads, beside the
// stand-in's other classes.
const bool registered = [] {
	AutoPtr<ClassFactory> factory (new ClassFactory);
	ClassDescription description;
	description.classUID = kProgressDialogClassUID;
	description.category = String ("GUI");
	description.name = String ("ProgressDialog");
	factory->registerClass (description, createDialog, nullptr);
	return GetPlugInManager ()->registerFactory (factory);
}();

} // namespace
