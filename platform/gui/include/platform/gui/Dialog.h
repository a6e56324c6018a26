#pragma once
// Modal dialogs of the GUI layer: a dialog object made through the plug-in
// manager by the dialog class id shows a view with a visual style and a
// translation table until the user closes it, and answers a result.
//
// The stand-in shows nothing: each run is noted with what the dialog was
// given, and answers from a queue the tests fill (0 when nothing is queued,
// as when the user confirms at once). A desktop set shows the view in a
// modal window of its own (a dialog screen, installed by Dialogs::setScreen)
// until the window is closed or the view asks to end (Dialogs::close).

#include "core/portable/IUnknown.h"

#include <cstdint>
#include <vector>

struct ITranslationTable;
struct IView;

struct IDialog: IUnknown
{
	/** Held with a reference while the dialog lives; null for none. */
	virtual void setVisualStyle (IUnknown* style) = 0;
	/** Not owned: the table outlives the dialog. */
	virtual void setTranslationTable (ITranslationTable* table) = 0;
	/** Runs the view modally; the last two arguments are reserved (0). */
	virtual int32_t runModal (IUnknown* view, int32_t options, int32_t reserved1, int32_t reserved2) = 0;

	static constexpr UID kIID {0x3C1E5A27, 0x8B4D, 0x4F60, 0x9A, 0x21, 0x55, 0xE7, 0x0C, 0x93, 0xB4, 0x6A};

protected:
	~IDialog () = default;
};

/** The class id of the dialog. */
constexpr UID kDialogClassUID {0x6D2F8C14, 0x2E9B, 0x4A77, 0xB3, 0x05, 0x1F, 0x4C, 0x88, 0xA2, 0x7D, 0x31};

/** Shows dialogs on screen; installed by a desktop set. */
struct IDialogScreen
{
	/** Shows the view in a modal window, titled with the view's title
	    (view property 1), until it is closed: the result the view ended it
	    with, or Dialogs::kClosed when the window itself was closed. */
	virtual int32_t runDialog (IView* view, int32_t options) = 0;
	/** Ends the run of the dialog whose view is the view or holds it, with
	    the result; false when no dialog on screen shows it. */
	virtual bool closeDialog (IView* view, int32_t result) = 0;
	/** The views of the dialogs on screen, the latest last (no references added). */
	virtual std::vector<IView*> getDialogViews () = 0;

protected:
	~IDialogScreen () = default;
};

namespace Dialogs {

/** What a dialog answers when its window was closed, as a cancel. */
constexpr int32_t kClosed = 1;

/** Not owned; null: the stand-in, which shows nothing. */
void setScreen (IDialogScreen* screen);
IDialogScreen* getScreen ();

/** Ends the dialog on screen that shows the view (or a view that holds
    it) with the result; false when none shows it (always so headless). */
bool close (IView* view, int32_t result);

/** The views of the dialogs on screen, the latest last; empty headless. */
std::vector<IView*> getOpen ();

} // namespace Dialogs

// For tests -----------------------------------------------------------------

/** What one dialog run was given and answered. */
struct DialogRecord
{
	IUnknown* style = nullptr; ///< identity only, not held
	ITranslationTable* table = nullptr;
	IUnknown* view = nullptr;
	int32_t options = 0;
	int32_t reserved1 = 0;
	int32_t reserved2 = 0;
	int32_t answer = 0;
};

/** The dialogs' shared log and answer queue (main thread only). */
struct DialogTestHooks
{
	static void queueAnswer (int32_t answer);
	static const std::vector<DialogRecord>& getRuns ();
	/** How many dialog objects were made. */
	static int32_t countCreated ();
	/** Empties the log and the queue, zeroes the count, enables creation. */
	static void reset ();
	/** False: the dialog class makes no object. */
	static void setCreationEnabled (bool state);
};
