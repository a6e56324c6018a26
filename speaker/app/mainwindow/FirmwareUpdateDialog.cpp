/*
 * Shows the state of one speaker's firmware update and offers its commands. The dialog observes
 * the update component and the parameters in kShown; a change leads through notify to refresh,
 * which rewrites the texts, lays the dialog out anew and switches the Update button. Buttons work
 * the other way, setting a command parameter of the component through trigger. The dialog holds a
 * reference to the component, so the component outlasts its speaker for as long as the dialog is
 * open.
 */
#include "speaker/app/FirmwareUpdateDialog.h"

#include "speaker/app/DFUInspector.h"
#include "speaker/app/DfuFolder.h"

#include "core/object/IObserver.h"
#include "core/object/Message.h"
#include "core/values/CString.h"
#include "params/IParameter.h"
#include "storage/Url.h"

DEFINE_CLASS_ABSTRACT (FirmwareUpdateDialog, DialogView, "FirmwareUpdateDialog");

namespace {

// Constructor and destructor both walk this table, so each parameter that gets the observer also
// loses it.
constexpr uint32_t kShown[] = {FirmwareUpdateComponent::kStatusTag, FirmwareUpdateComponent::kMessageTag,
                               FirmwareUpdateComponent::kStateTag, FirmwareUpdateComponent::kDetailTag};

/** The buttons: their titles and the command parameters they set. */
struct Command
{
	const char* title;
	uint32_t tag;
};
constexpr Command kCommands[] = {{"Refresh", FirmwareUpdateComponent::kRefreshTag},
                                 {"Check", FirmwareUpdateComponent::kCheckUpdateTag},
                                 {"Update", FirmwareUpdateComponent::kExecuteTag},
                                 {"Reset", FirmwareUpdateComponent::kResetTag}};
// Index of "Update" in kCommands and so in commands, which is filled in the same order; it must
// follow when the rows are reordered.
constexpr size_t kUpdate = 2;

String labelled (const char* label, const String& text)
{
	String out (label);
	return out.append (text);
}

} // namespace

FirmwareUpdateDialog::FirmwareUpdateDialog (FirmwareUpdateComponent& component, const String& speakerName)
: DialogView (Rect (0, 0, kWidth, kHeight),
              String (TextEncoding::kUTF8, "Firmware Update \xE2\x80\x93 ").append (speakerName)),
  firmware (AutoPtr<FirmwareUpdateComponent>::shared (&component))
{
	heading = addText (String ("Firmware packages"), true);
	folder = addText ();
	status = addText ();
	message = addText ();
	state = addText ();
	detail = addText ();
	Url location;
	String path;
	if (getDfuFolder (location))
		location.getNativePathString (path);
	setText (folder, labelled ("In ", path));
	// The list is that of the shared DFUInspector, not a copy for this dialog. With no row maker,
	// each row is the item's title, which fits the single column.
	list = addControl (
		ListModelControl::create (DFUInspector::instance ().getList (), {String ("Package")}, nullptr, Rect ()),
		"Packages");
	for (size_t i = 0; i < std::size (kCommands); i++)
	{
		// Copied for the lambda, which runs long after the loop has ended.
		uint32_t tag = kCommands[i].tag;
		commands[i] = addButton (String (kCommands[i].title), [this, tag] { trigger (tag); });
	}
	close = addButton (String ("Close"), [this] { closeDialog (0); });
	// Return closes: an update is started only by its own button, never by a
	// stray key.
	setDefaultButton (close);
	firmware->addObserver (asObserver ());
	for (uint32_t tag : kShown)
		addObserverTo (firmware->getParameterByTag (tag), asObserver ());
	// Needs the text indexes and the Update button from above, so it comes after them.
	refresh ();
	relayout ();
}

FirmwareUpdateDialog::~FirmwareUpdateDialog ()
{
	for (uint32_t tag : kShown)
		removeObserverFrom (firmware->getParameterByTag (tag), asObserver ());
	firmware->removeObserver (asObserver ());
}

String FirmwareUpdateDialog::statusText (int32_t value)
{
	switch (value)
	{
	case FirmwareUpdateComponent::kIdle:
		return String ("Idle");
	case FirmwareUpdateComponent::kCheckRequested:
		return String ("Update check asked for");
	case FirmwareUpdateComponent::kTransferring:
		return String ("Transferring files...");
	case FirmwareUpdateComponent::kStarted:
		return String ("Files sent, update started");
	case FirmwareUpdateComponent::kFailed:
		return String ("Failed");
	default:
		// A status without a wording here is shown as its number rather than hidden.
		return String ().appendIntValue (value);
	}
}

void FirmwareUpdateDialog::trigger (uint32_t tag)
{
	// The block may go with its speaker meanwhile; it is held while it acts.
	AutoPtr<FirmwareUpdateComponent> held = firmware;
	if (IParameter* command = held->getParameterByTag (tag))
	{
		// Back to 0 first, so that the 1 is a change of value even if an earlier press left the
		// parameter at 1.
		command->setValue (Variant (int64_t (0)), false);
		command->setValue (Variant (int64_t (1)), true);
	}
}

void FirmwareUpdateDialog::notify (ISubject* subject, IMessage& note)
{
	if (note.getID () == "changed" || note.getID () == "propertyChanged")
		refresh ();
	DialogView::notify (subject, note);
}

void FirmwareUpdateDialog::refresh ()
{
	IParameter* statusParam = firmware->getParameterByTag (FirmwareUpdateComponent::kStatusTag);
	// A missing status parameter counts as 0.
	setText (status, labelled ("Status: ", statusText (statusParam ? statusParam->getValue ().asInt32 () : 0)));
	// An empty text gets no label: "Message: " on its own would count as a text and take up a line
	// in layout.
	auto shown = [] (const char* label, const String& text) { return text.isEmpty () ? text : labelled (label, text); };
	setText (message, shown ("Message: ", textOf (firmware->getParameterByTag (FirmwareUpdateComponent::kMessageTag))));
	setText (state, shown ("Speaker: ", textOf (firmware->getParameterByTag (FirmwareUpdateComponent::kStateTag))));
	setText (detail, shown ("Speaker: ", textOf (firmware->getParameterByTag (FirmwareUpdateComponent::kDetailTag))));
	// Texts may have become empty or filled, which changes the lines that layout places.
	relayout ();
	Variant selected;
	bool chosen = firmware->getProperty (selected, CString ("hasSelection")) && selected.asInt () != 0;
	if (IStandardControl* update = StandardControls::find (commands[kUpdate]))
	{
		StandardControlState buttonState = update->getState ();
		// Update needs a chosen package and no transfer under way; both are read afresh at each
		// refresh.
		buttonState.enabled = chosen && !firmware->isTransferring ();
		update->setState (buttonState);
	}
}

void FirmwareUpdateDialog::layout (int32_t width, int32_t height)
{
	const int32_t right = width - kMargin;
	const int32_t footerTop = height - kMargin - kControlHeight;
	// Below the list: the commands, then the status and the three texts.
	const int32_t textsTop = footerTop - kSpacing - 4 * kTextHeight;
	const int32_t buttonsTop = textsTop - kSpacing - kControlHeight;
	const int32_t listTop = kMargin + 2 * kTextHeight + 4;
	placeText (heading, Rect (kMargin, kMargin, right, kMargin + kTextHeight));
	placeText (folder, Rect (kMargin, kMargin + kTextHeight, right, kMargin + 2 * kTextHeight));
	// The list takes what is left. In a very low window buttonsTop can lie above listTop; the
	// lower limit then gives a height of 0, not a negative one.
	place (list, Rect (kMargin, listTop, right, std::max (buttonsTop - kSpacing, listTop)));
	int32_t left = kMargin;
	for (IView* button : commands)
	{
		place (button, Rect (left, buttonsTop, left + kButtonWidth, buttonsTop + kControlHeight));
		left += kButtonWidth + kSpacing;
	}
	// The texts the block has, one line each, without gaps.
	int32_t top = textsTop;
	for (size_t line : {status, message, state, detail})
		if (getText (line).isEmpty ())
			placeText (line, Rect ());
		else
		{
			// With an empty message and the others filled, status is at textsTop, state one
			// kTextHeight below it and detail two; the message gets an empty place.
			placeText (line, Rect (kMargin, top, right, top + kTextHeight));
			top += kTextHeight;
		}
	place (close, Rect (right - kButtonWidth, footerTop, right, height - kMargin));
}
