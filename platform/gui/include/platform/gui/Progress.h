#pragma once
// The progress objects of the GUI layer: a progress display that long work
// reports into (title, text, a bar, cancel), its dialog controls, and the
// sub-progress objects it hands out for parts of the work. Made through the
// plug-in manager by the progress class id.
//
// The stand-in draws nothing: every object of the progress class records
// each call it receives, in order, in one log shared with the sub-progress
// objects it handed out (their calls prefixed "sub1:", "sub2:" ... in the
// order they were made). Tests read the log and press cancel through
// IProgressRecorder.

#include "core/portable/IUnknown.h"
#include "core/values/String.h"

#include <cstdint>
#include <string>
#include <vector>

/** One value handed to a progress display. */
struct ProgressState
{
	enum Flags : uint32_t
	{
		kValueUnknown = 1 << 0 ///< the value is not known: the bar shows activity only
	};

	double value = 0.; ///< 0 to 1
	uint32_t flags = 0;
};

/** A progress display, or one level of it. */
struct IProgressSink: IUnknown
{
	virtual void setTitle (const String& title) = 0;
	virtual void setCancelEnabled (bool state) = 0;
	virtual void beginProgress () = 0;
	virtual void endProgress () = 0;
	/** A progress object for a part of the work (one reference), or null. */
	virtual IProgressSink* createSubProgress () = 0;
	virtual void setProgressText (const String& text) = 0;
	virtual void updateProgress (const ProgressState& state) = 0;
	/** True once the user has pressed cancel. */
	virtual bool isCanceled () = 0;

	static constexpr UID kIID {0x9FB64AD1, 0x6465, 0x4A59, 0xAD, 0x63, 0x69, 0x49, 0x46, 0xD9, 0xA7, 0x04};

protected:
	~IProgressSink () = default;
};

/** The dialog side of a progress display. */
struct IProgressDialogControl: IUnknown
{
	/** An object the dialog shows the work for (retained while it lives). */
	virtual void attach (IUnknown* object) = 0;
	/** How many progress levels the dialog has, and how many it shows (-1: all). */
	virtual void setLevels (int32_t count, int32_t shown) = 0;

	static constexpr UID kIID {0xF1D4A5CD, 0x17C5, 0x4A49, 0x9D, 0x44, 0x27, 0x7C, 0xEA, 0x35, 0xDF, 0xD1};

protected:
	~IProgressDialogControl () = default;
};

/** Shows the display of an asynchronous run while it lasts. */
struct IProgressDisplay: IUnknown
{
	virtual void beginDisplay () = 0;
	virtual void endDisplay () = 0;

	static constexpr UID kIID {0x18E87D5B, 0x0EB5, 0x4F68, 0xAA, 0xA7, 0x0D, 0x2D, 0x1E, 0xBB, 0x8C, 0xCB};

protected:
	~IProgressDisplay () = default;
};

/** A second line of text under a progress level's text; objects that stand
    for a level of another display pass this interface on to it. */
struct IProgressDetails: IUnknown
{
	virtual void setDetails (const String& text) = 0;

	static constexpr UID kIID {0xDDC015D0, 0x1776, 0x4725, 0x82, 0x01, 0x89, 0x0C, 0xD8, 0x55, 0x65, 0xCC};

protected:
	~IProgressDetails () = default;
};

/** The class id of the progress dialog. */
constexpr UID kProgressDialogClassUID {0x70346F66, 0x3984, 0x45B3, 0xA5, 0x7C, 0xA6, 0x10, 0x00, 0xF2, 0x39, 0xC0};

// For tests -----------------------------------------------------------------

/** The recording side of the stand-in's progress objects. */
struct IProgressRecorder: IUnknown
{
	/** Every call of the dialog and its sub-progress objects, in order:
	    "setTitle(Copy)", "setLevels(2, 2)", "updateProgress(0.5, 0)",
	    "sub1:setProgressText(File 1 of 3)" and so on. */
	virtual const std::vector<std::string>& getCalls () const = 0;
	virtual void clearCalls () = 0;
	/** Adds a line of the test's own to the log. */
	virtual void addNote (const char* text) = 0;
	/** Presses cancel: isCanceled is true from now on (for every level) and
	    the dialog signals "cancelButtonHit" at once. */
	virtual void pressCancel () = 0;
	/** Whether createSubProgress hands out objects (true by default). */
	virtual void setSubProgressEnabled (bool state) = 0;

	static constexpr UID kIID {0x5E0C3B71, 0x9A2D, 0x4C6E, 0x8F, 0x14, 0x27, 0xB9, 0x60, 0xD3, 0x4A, 0x85};

protected:
	~IProgressRecorder () = default;
};

/** Switches of the progress class that tests set before the objects are made. */
struct ProgressTestHooks
{
	/** The dialog made last by the progress class that is still alive (one
	    reference), or null. */
	static IProgressRecorder* getLatest ();
	/** Whether dialogs made from now on hand out sub-progress (true at start). */
	static void setSubProgressDefault (bool state);
	/** False: the progress class makes no object, as when the dialog is missing. */
	static void setCreationEnabled (bool state);
};
