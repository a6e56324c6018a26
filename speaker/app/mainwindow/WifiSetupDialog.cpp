/*
 * Shows the Wi-Fi networks the speakers report and lets the user join one, with a password where
 * it is locked. The dialog keeps no network data: the list, the password entry, Join and Cancel
 * all work on the NetworkSetupManager's own list and parameters. The dialog observes the manager
 * and some of its parameters; a change comes in through notify(), and refresh() then reads the
 * state again and sets the texts. Two flags, set by refresh() and read by layout(), decide which
 * of the controls for a chosen network have a place.
 */
#include "speaker/app/WifiSetupDialog.h"

#include "app/ParameterControl.h"
#include "core/object/IObserver.h"
#include "core/object/Message.h"
#include "core/values/CString.h"
#include "params/IParameter.h"
#include "platform/gui/View.h"

#include <cmath>

DEFINE_CLASS_ABSTRACT (WifiSetupDialog, DialogView, "WifiSetupDialog");

namespace {

// The constructor and the destructor both walk this list, so each observer added to a parameter is
// removed again.
constexpr uint32_t kWatched[] = {NetworkSetupManager::kShowPasswordTag, NetworkSetupManager::kSsidTag,
                                 NetworkSetupManager::kPasswordTag, NetworkSetupManager::kNeedsPasswordTag,
                                 NetworkSetupManager::kJoinNetworkMessageTag};

bool isOn (IParameter* param)
{
	return param && param->getValue ().asInt () != 0;
}

// A property the object does not have counts as off.
bool propertyOf (Object& object, const char* name)
{
	Variant value;
	return object.getProperty (value, CString (name)) && value.asInt () != 0;
}

} // namespace

WifiSetupDialog::WifiSetupDialog (NetworkSetupManager& manager)
: DialogView (Rect (0, 0, kWidth, kHeight), String (kTitle)),
  setup (AutoPtr<NetworkSetupManager>::shared (&manager))
{
	// The networks the speakers reported so far, listed as the setup opens
	// rather than when the rescan after their report comes.
	setup->rescanNow ();
	heading = addText (String ("Networks the speakers see"), true);
	chosen = addText ();
	passwordLabel = addText (String ("Password:"));
	message = addText ();
	list = addControl (
		ListModelControl::create (
			setup->getList (), columns (),
			[] (ListViewItem& item) {
				// An item that is no Wi-Fi row, or has no network behind it, is listed with its
				// title alone.
				auto* row = unknownCast<NetworkSetupManager::WifiListItem> (item.asUnknown ());
				return row && row->getWifi () ? rowOf (*row->getWifi ()) : StandardListRow {{item.getTitle ()}, true};
			},
			Rect ()),
		"Networks");
	password = addControl (ParameterControls::create (param (NetworkSetupManager::kPasswordTag), Rect (), String ()),
	                       "Password");
	if (IStandardControl* control = StandardControls::find (password))
	{
		// The state is read, changed in one field and set back, so that the control's other
		// settings stay as they are.
		StandardControlState state = control->getState ();
		state.secret = true;
		control->setState (state);
	}
	join = addControl (
		ParameterControls::create (setup->findParameter (CString ("passwordJoin")), Rect (), String ("Join")), "Join");
	cancel = addControl (
		ParameterControls::create (setup->findParameter (CString ("passwordCancel")), Rect (), String ("Cancel")),
		"Cancel");
	close = addButton (String ("Close"), [this] { closeDialog (0); });
	// Return joins the chosen network, the password typed in its entry too.
	setDefaultButton (join);
	setup->addObserver (asObserver ());
	// Observing starts when all controls exist, since refresh() writes to them.
	for (uint32_t tag : kWatched)
		addObserverTo (param (tag), asObserver ());
	// Nothing has been notified yet, so the first state is fetched here. As refresh() lays out
	// only when one of its flags changes, the first layout is asked for separately.
	refresh ();
	relayout ();
}

WifiSetupDialog::~WifiSetupDialog ()
{
	// The observers go first, so that the changes cancel() makes below no longer reach a dialog
	// that is being destroyed.
	for (uint32_t tag : kWatched)
		removeObserverFrom (param (tag), asObserver ());
	setup->removeObserver (asObserver ());
	// A password typed and not used goes with the dialog.
	if (isOn (param (NetworkSetupManager::kShowPasswordTag)) ||
	    !textOf (param (NetworkSetupManager::kPasswordTag)).isEmpty ())
		setup->cancel ();
}

std::vector<String> WifiSetupDialog::columns ()
{
	return {String ("Network"), String ("Lock"), String ("Strength"), String ("All see it")};
}

// The cells stand in the order of columns(). A locked network with strength 71.6 that every
// speaker sees gives "Locked", "72 %" and "Yes"; one that some speaker misses is dimmed.
StandardListRow WifiSetupDialog::rowOf (const NetworkSetupManager::Wifi& wifi)
{
	StandardListRow row;
	row.cells.push_back (wifi.name);
	row.cells.push_back (String (wifi.locked ? "Locked" : ""));
	// NaN and infinity have no integer to round to, so they show as 0 %.
	float strength = std::isfinite (wifi.strength) ? wifi.strength : 0.f;
	row.cells.push_back (String ().appendIntValue (int64_t (std::lround (strength))).appendASCII (" %"));
	row.cells.push_back (String (wifi.common ? "Yes" : "No"));
	row.dimmed = !wifi.common;
	return row;
}

void WifiSetupDialog::notify (ISubject* subject, IMessage& message)
{
	if (message.getID () == "requestFocus")
	{
		if (IStandardControl* control = StandardControls::find (password))
		{
			StandardControlState state = control->getState ();
			// A count rather than a switch: every request changes the state, also when an earlier
			// one has already been made.
			state.focusRequests++;
			control->setState (state);
		}
	}
	else if (message.getID () == "changed" || message.getID () == "propertyChanged")
		refresh ();
	DialogView::notify (subject, message);
}

void WifiSetupDialog::refresh ()
{
	bool choosing = isOn (param (NetworkSetupManager::kShowPasswordTag));
	// The password counts as needed only while a network is chosen, so its entry never shows
	// without Join and Cancel.
	bool locked = choosing && isOn (param (NetworkSetupManager::kNeedsPasswordTag));
	String network ("Network: ");
	network.append (textOf (param (NetworkSetupManager::kSsidTag)));
	setText (chosen, network);
	// One note at most, the first that applies: a running network change hides the hints about
	// missing networks, and with no network at all the hint about common ones is left out.
	String note;
	if (propertyOf (*setup, "networkChanging"))
		note = textOf (param (NetworkSetupManager::kJoinNetworkMessageTag));
	else if (!propertyOf (*setup, "hasWifi"))
		note = String ("No speaker has reported a Wi-Fi network yet.");
	else if (!propertyOf (*setup, "anyCommonWifi"))
		note = String ("No network is seen by every speaker.");
	setText (message, note);
	// The layout depends on these two flags alone, apart from the size, so a change of text does
	// not move the controls. They are stored before relayout() because layout() reads them.
	if (choosing != chosenShown || locked != passwordShown)
	{
		chosenShown = choosing;
		passwordShown = locked;
		relayout ();
	}
}

void WifiSetupDialog::layout (int32_t width, int32_t height)
{
	// Heights are worked out from the bottom up: footer, action line, chosen name. The list gets
	// what remains under the heading, and its bottom is held at its top or below when the dialog
	// is too low. Controls not in use get an empty rectangle.
	const int32_t right = width - kMargin;
	const int32_t footerTop = height - kMargin - kControlHeight;
	// Below the list: the chosen network's name, then its password (when it
	// is locked) with Join and Cancel; last the progress and Close.
	const int32_t actionTop = footerTop - kSpacing - kControlHeight;
	const int32_t chosenTop = actionTop - 4 - kTextHeight;
	const int32_t listTop = kMargin + kTextHeight + 4;
	placeText (heading, Rect (kMargin, kMargin, right, kMargin + kTextHeight));
	place (list, Rect (kMargin, listTop, right, std::max (chosenTop - kSpacing, listTop)));

	const int32_t cancelLeft = right - kButtonWidth;
	const int32_t joinLeft = cancelLeft - kSpacing - kButtonWidth;
	const int32_t entryLeft = kMargin + 80;
	auto action = [actionTop] (int32_t left, int32_t end) {
		return Rect (left, actionTop, end, actionTop + kControlHeight);
	};
	placeText (chosen, chosenShown ? Rect (kMargin, chosenTop, right, chosenTop + kTextHeight) : Rect ());
	placeText (passwordLabel, passwordShown ? action (kMargin, entryLeft - 4) : Rect ());
	// The entry fills the space between its label and Join; when that space is zero or less it
	// gets an empty rectangle instead of a reversed one.
	place (password,
	       passwordShown && entryLeft < joinLeft - kSpacing ? action (entryLeft, joinLeft - kSpacing) : Rect ());
	place (join, chosenShown ? action (joinLeft, joinLeft + kButtonWidth) : Rect ());
	place (cancel, chosenShown ? action (cancelLeft, right) : Rect ());

	const int32_t closeLeft = right - kButtonWidth;
	placeText (message, Rect (kMargin, footerTop, closeLeft - kSpacing, height - kMargin));
	place (close, Rect (closeLeft, footerTop, right, height - kMargin));
}
