/*
 * Merges the Wi-Fi scan lists of the listed speakers into one sorted network list and passes the
 * network the user picks on to the speakers. Changes to the speaker list or to an observed scan
 * parameter schedule a rescan, which onTimer runs; rescan fills networks, and rebuildList turns
 * them into rows. Selecting a row fills the parameters through chooseNetwork, and join then
 * signals kRequestNetworkChange, upon which WifiHandOff reads the ssid and password from those
 * parameters. They must therefore be filled before that signal, and the password emptied after it.
 * Observing begins in initialize and ends in terminate.
 */
#include "speaker/app/NetworkSetupManager.h"

#include "speaker/app/SpeakerNetworkItem.h"
#include "speaker/app/SpeakerNetworkManager.h"
#include "speaker/app/WifiHandOff.h"

#include "speaker/SpeakerComponent.h"

#include "app/RuntimeEnvironment.h"
#include "app/ViewBox.h"
#include "core/object/Message.h"
#include "params/IParameter.h"
#include "platform/gui/ColumnList.h"
#include "platform/gui/GraphicsPort.h"
#include "platform/gui/Image.h"
#include "platform/gui/ItemView.h"
#include "platform/gui/ThemeManager.h"
#include "platform/gui/ThemePainter.h"
#include "platform/system/SystemTicks.h"
#include "text/strings/IStringTokenizer.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

DEFINE_CLASS_HIDDEN (NetworkSetupManager, Component, "NetworkSetupManager");
DEFINE_CLASS (NetworkSetupManager::Wifi, Object, "NetworkSetupManager::Wifi");
DEFINE_CLASS (NetworkSetupManager::WifiListItem, ListViewItem, "NetworkSetupManager::WifiListItem");

namespace {

// Set by the first manager constructed and cleared by that same object's destructor; a second
// instance leaves it alone.
NetworkSetupManager* theManager = nullptr;

const char* const kCategory = "NetworkSetupManager";
/** Stands for a "*" inside a field of a scan entry. */
const char* const kEscapedStar = "!(^v^)!";
constexpr float kDimmedLock = 0.4f;
constexpr float kDimmedStrength = 0.5f;
constexpr uint32_t kDimmedFontStyle = 2;

// The rows go into the command registry when the program loads.
const bool commandsRegistered = [] {
	// The table is defined further down in the same file, so its rows must be
	// constant-initialized. A first row that needed construction at run time would still be zero
	// here, and the loop would end at once on its null category.
	for (const auto* row = NetworkSetupManager::commands; row->category; row++)
		CommandRegistry::addCommand (row->category, row->name, row->flags, row->arguments);
	return true;
}();

Variant textValue (const String& text)
{
	return Variant (text.getObject (), true);
}

/** The scan entry's fields: name, strength (0 when absent or no number),
    locked (the third field is exactly "locked"). False for an entry
    without a name. */
bool readScanEntry (const String& entry, String& name, float& strength, bool& locked)
{
	// The outputs are reset before the first return, so a caller that reuses its variables sees no
	// fields of an earlier entry.
	name = String ();
	strength = 0.f;
	locked = false;
	if (entry.isEmpty ())
		return false;
	static const String star ("*");
	static const String escapedStar (kEscapedStar);
	static const String lockedWord ("locked");
	AutoPtr<IStringTokenizer> fields (entry.tokenize (star));
	if (!fields)
		return false;
	// "Cafe*70*locked" gives the name Cafe, strength 70 and locked true; "Cafe" alone gives
	// strength 0 and locked false. Fields after the third are ignored.
	for (int32_t index = 0; index < 3 && !fields->done (); index++)
	{
		uchar delimiter = 0;
		String field (fields->nextToken (delimiter));
		// Stars are put back after the split; done earlier, a star within a name would count as a
		// separator and shift the fields behind it.
		if (field.index (escapedStar) >= 0)
			field.replace (escapedStar, star);
		if (index == 0)
			name = field;
		else if (index == 1)
		{
			double value = 0;
			// A strength that is no finite number reads as none.
			if (field.getFloatValue (value) && std::isfinite (value))
				strength = float (value);
		}
		else
			locked = field == lockedWord;
	}
	return !name.isEmpty ();
}

} // namespace

const CommandTableEntry<NetworkSetupManager> NetworkSetupManager::commands[] = {
	{kCategory, "Join", &NetworkSetupManager::join},
	{kCategory, "Cancel", &NetworkSetupManager::cancel},
	{nullptr, nullptr, nullptr}};

//------------------------------------------------------------------------------------------------
// Wifi, WifiListItem

Object* NetworkSetupManager::Wifi::clone () const
{
	// The constructor takes three of the fields, so the other two are copied by hand. A field
	// added to Wifi has to be added here as well.
	auto* copy = new Wifi (name, strength, locked);
	copy->count = count;
	copy->common = common;
	return copy;
}

int NetworkSetupManager::Wifi::compare (const Object& other) const
{
	// Ignores letter case, so "Home" and "HOME" compare equal here although rescan keeps them as
	// two networks.
	if (other.canCast (Wifi::classRecord))
		return name.compare (static_cast<const Wifi&> (other).name, false);
	return Object::compare (other);
}

// common is copied when the row is made. A later change to the network's flag does not reach the
// row, which is why rescan sets the flags before it calls rebuildList. A null wifi gives an
// untitled row that drawCell skips.
NetworkSetupManager::WifiListItem::WifiListItem (Wifi* wifi)
: ListViewItem (wifi ? wifi->name : String ()),
  common (wifi && wifi->common),
  wifi (AutoPtr<Wifi>::shared (wifi))
{}

//------------------------------------------------------------------------------------------------
// WifiList

NetworkSetupManager::WifiList::WifiList ()
{
	if (IColumnList* columns = getColumns ())
	{
		// The position in this array is the column number that drawCell switches on; reordering
		// the ids means reordering kColumnWidths and those cases too.
		const char* ids[5] = {"spacer", "name", "lock", "strength", "arrow"};
		for (int32_t i = 0; i < 5; i++)
			columns->addColumn (kColumnWidths[i], String (), CString (ids[i]), 0, 0);
	}
}

int32_t NetworkSetupManager::WifiList::strengthFrame (float strength, int32_t frameCount)
{
	// Maps a strength in percent to an image frame. With 4 frames, 30 gives 1.2 and frame 1, 70
	// gives 2.8 and frame 3, and 100 gives 4, which is cut to the last frame, 3. Negative and
	// non-finite products give frame 0.
	if (frameCount <= 0)
		return 0;
	double x = double (frameCount) * double (strength) * 0.01;
	if (!std::isfinite (x) || x < 0)
		return 0;
	double index = std::round (x); // halves away from zero
	return index >= frameCount ? frameCount - 1 : int32_t (index);
}

bool NetworkSetupManager::WifiList::drawCell (const ItemIndex& index, int32_t column, const CellDrawInfo& info)
{
	auto* item = unknownCast<WifiListItem> (resolveItem (index) ? resolveItem (index)->asUnknown () : nullptr);
	// True is returned even when nothing is drawn, here as well as for the spacer column and for
	// missing images.
	if (!item || !item->getWifi () || !info.port)
		return true;
	const Wifi& wifi = *item->getWifi ();
	auto centred = [&info] (IImage* image, float alpha, int32_t frame) {
		int32_t width = image->getWidth ();
		int32_t height = image->getHeight ();
		Rect rect;
		// An image 16 wide in a cell 40 wide starts 12 from the left. One larger than the cell
		// gets a negative offset and sticks out on both sides.
		rect.left = info.rect.left + (info.rect.getWidth () - width) / 2;
		rect.top = info.rect.top + (info.rect.getHeight () - height) / 2;
		rect.right = rect.left + width;
		rect.bottom = rect.top + height;
		ImageDrawOptions options;
		options.alpha = alpha;
		GetThemePainter ()->drawImage (info.port, image, frame, rect, alpha < 1.f ? &options : nullptr,
		                               info.style.painterValue);
	};
	switch (column)
	{
	case 1:
		// Networks that are not common to the speakers are dimmed by font style here, by alpha in
		// the lock and strength columns, and by leaving out the arrow in the last one.
		drawTitle (info, wifi.name, item->common, item->common ? 0 : kDimmedFontStyle, 1);
		break;
	case 2:
		if (wifi.locked && lockImage)
			centred (lockImage, item->common ? 1.f : kDimmedLock, lockImage->getFrameIndex (CString ("normal")));
		break;
	case 3:
		if (strengthImage)
			centred (strengthImage, item->common ? 1.f : kDimmedStrength,
			         strengthFrame (wifi.strength, strengthImage->countFrames ()));
		break;
	case 4:
		if (item->common && arrowImage)
			centred (arrowImage, 1.f, arrowImage->getFrameIndex (CString ("normal")));
		break;
	default:
		break;
	}
	return true;
}

void NetworkSetupManager::WifiList::takeImages (IUnknown* visualStyle)
{
	AutoPtr<IVisualStyle> style = queryAs<IVisualStyle> (visualStyle);
	auto take = [&style] (AutoPtr<IImage>& image, const char* key) {
		// An image the style does not have leaves the present one in place, so changing to a theme
		// without these keys keeps the icons.
		IImage* found = style ? style->getImageObject (CString (key)) : nullptr;
		if (found)
			image = AutoPtr<IImage>::shared (found);
	};
	take (lockImage, "wifiLock");
	take (strengthImage, "wifiStrength");
	take (arrowImage, "wifiArrow");
}

void NetworkSetupManager::WifiList::setImages (IImage* lock, IImage* strength, IImage* arrow)
{
	if (lock)
		lockImage = AutoPtr<IImage>::shared (lock);
	if (strength)
		strengthImage = AutoPtr<IImage>::shared (strength);
	if (arrow)
		arrowImage = AutoPtr<IImage>::shared (arrow);
}

void NetworkSetupManager::WifiList::onViewAttached (bool attached)
{
	// The images come from the theme of the attached view, so they can be fetched no earlier than
	// this.
	if (attached)
		if (IItemView* view = getItemView ())
			takeImages (ViewBox (view->asView ()).getTheme ());
}

void NetworkSetupManager::WifiList::onSelectionChanged ()
{
	// Only the first selected row counts. With no selection the parameters keep the network chosen
	// before.
	ListViewItem* focus = getFirstSelectedItem ();
	auto* item = unknownCast<WifiListItem> (focus ? focus->asUnknown () : nullptr);
	if (item && item->getWifi ())
		NetworkSetupManager::instance ().chooseNetwork (*item->getWifi ());
}

//------------------------------------------------------------------------------------------------
// NetworkSetupManager

NetworkSetupManager::NetworkSetupManager ()
: Component (String ("NetworkSetupManager")),
  list (new WifiList)
{
	// Makes the list own its networks: removeAll in rescan and in the destructor also lets go of
	// the Wifi objects.
	networks.setObjectCleanup (true);
	ParamContainer& params = getParams ();
	params.addParam ("showPassword", kShowPasswordTag);
	params.addString ("ssid", kSsidTag);
	params.addString ("password", kPasswordTag);
	params.addParam ("needsPassword", kNeedsPasswordTag);
	params.addString ("joinNetworkMessage", kJoinNetworkMessageTag);
	params.addCommand (kCategory, "Join", "passwordJoin", 0);
	params.addCommand (kCategory, "Cancel", "passwordCancel", 0);
	// The password is a secret and the rest means nothing without it.
	for (int32_t i = 0; i < params.count (); i++)
		params.at (i)->setFlag (IParameter::kStorable, false);
	addObject ("wifiList", list->asUnknown ());
	if (theManager == nullptr)
		theManager = this;
}

NetworkSetupManager::~NetworkSetupManager ()
{
	// After terminate() the hand-off and the observed scans are gone already; these calls serve a
	// manager destroyed without it.
	handOff.reset ();
	stop ();
	stopObservingScans ();
	networks.removeAll ();
	if (theManager == this)
		theManager = nullptr;
}

tresult NetworkSetupManager::queryInterface (UIDRef iid, void** object)
{
	QUERY_INTERFACE (IIdleTask)
	QUERY_INTERFACE (IEditNotification)
	return Component::queryInterface (iid, object);
}

NetworkSetupManager& NetworkSetupManager::instance ()
{
	if (theManager == nullptr)
	{
		// The constructor stores the new object in theManager, so nothing needs to be assigned
		// here.
		auto* made = new NetworkSetupManager;
		RuntimeEnvironment& root = RuntimeEnvironment::instance ();
		// A root started already initializes no child added later.
		if (root.addComponent (made))
			made->initialize (root.getContext ());
		else
			made->release ();
	}
	return *theManager;
}

// Unlike instance(), creates nothing and may return null.
NetworkSetupManager* NetworkSetupManager::peek ()
{
	return theManager;
}

tresult NetworkSetupManager::initialize (IUnknown* context)
{
	// Made on first use it is initialized at once, and again with the root.
	if (speakerList == nullptr)
	{
		// A non-null speakerList marks the set-up as done, so a second call neither connects the
		// slot nor makes the hand-off twice. terminate() sets it back to null, which allows a new
		// start.
		speakerList = &SpeakerNetworkManager::instance ();
		getSignalSlots ().add (new MemberSlot<NetworkSetupManager> (speakerList->asSubject (), this,
		                                                            &NetworkSetupManager::onSpeakerListChanged));
		handOff = std::make_unique<WifiHandOff> (*speakerList, *this);
		start (uint64_t (kTimerPeriod), true);
		// The speakers listed before it are followed as those listed later.
		for (int32_t index = 0; index < speakerList->countSpeakerItems (); index++)
			if (SpeakerNetworkItem* item = speakerList->getSpeakerItemAt (index))
				follow (*item, true);
	}
	return Component::initialize (context);
}

tresult NetworkSetupManager::terminate ()
{
	// The hand-off goes first because it keeps a reference to the speaker manager.
	handOff.reset ();
	// Has to come before speakerList is cleared, since the pointer names the subject whose slots
	// are removed.
	if (speakerList)
		getSignalSlots ().removeAll (speakerList->asSubject ());
	speakerList = nullptr;
	stopObservingScans ();
	stop ();
	return Component::terminate ();
}

void NetworkSetupManager::onSpeakerListChanged (IMessage& message)
{
	// Two messages matter, and added tells follow() whether to begin or to end observing; others
	// are ignored.
	bool added = message.getID () == "itemAdded";
	if (!added && message.getID () != "itemRemoved")
		return;
	if (auto* item = unknownCast<SpeakerNetworkItem> (message.getArg (0).getObject ()))
		follow (*item, added);
}

void NetworkSetupManager::follow (SpeakerNetworkItem& item, bool listed)
{
	SpeakerComponent* speaker = item.getSpeakerComponent ();
	if (!speaker)
		return;
	if (IParameter* scan = speaker->getWifiSettings ())
		if (AutoPtr<ISubject> subject = queryAs<ISubject> (scan))
		{
			// The search keeps observedScans free of duplicates: a speaker reported twice is
			// observed once, and an unknown one is not removed. The list and the observer
			// registrations must change together, as stopObservingScans relies on the list alone.
			auto observed = std::find (observedScans.begin (), observedScans.end (), subject.get ());
			if (listed && observed == observedScans.end ())
			{
				subject->addObserver (asObserver ());
				observedScans.push_back (subject);
			}
			else if (!listed && observed != observedScans.end ())
			{
				subject->removeObserver (asObserver ());
				observedScans.erase (observed);
			}
		}
	// Needed for removals too, so that the networks of a speaker that has left drop out and the
	// common flags are worked out anew.
	scheduleRescan ();
}

void NetworkSetupManager::stopObservingScans ()
{
	for (ISubject* subject : observedScans)
		subject->removeObserver (asObserver ());
	observedScans.clear ();
}

void NetworkSetupManager::notify (ISubject* subject, IMessage& message)
{
	// A speaker's scan list changed: its value or its entries.
	if (message.getID () == "changed" || message.getID () == "rangeChanged")
	{
		// Messages of the same name from subjects that are not parameters cause no rescan.
		AutoPtr<IParameter> param = queryAs<IParameter> (subject);
		if (param)
			scheduleRescan ();
	}
	else if (message.getID () == "destroyed" && subject)
	{
		// A destroyed subject must leave observedScans, or stopObservingScans would call it later.
		subject->removeObserver (asObserver ());
		std::erase (observedScans, subject);
	}
	Component::notify (subject, message);
}

void NetworkSetupManager::scheduleRescan ()
{
	// A deadline already set is not moved. A burst of changes thus leads to one rescan, and steady
	// changes cannot put it off for good. Zero means none is pending.
	if (rescanTime == 0)
		rescanTime = GetSystemTicks () + kRescanDelay;
}

void NetworkSetupManager::rescanNow ()
{
	// Drops a pending deadline, as the scan done now covers it.
	rescanTime = 0;
	rescan ();
}

void NetworkSetupManager::onTimer ()
{
	int64_t now = GetSystemTicks ();
	if (rescanTime != 0 && rescanTime < now)
	{
		// Cleared before the scan, so that a change reported while it runs can set a new deadline.
		rescanTime = 0;
		rescan ();
	}
	if (joinTime != 0 && joinTime + kJoinDuration < now)
	{
		// The signal lets observers ask for "networkChanging" again, which has become false by
		// now; clearing joinTime makes it go out once per join.
		joinTime = 0;
		Message changed ("propertyChanged");
		signal (changed);
	}
}

void NetworkSetupManager::rescan ()
{
	networks.removeAll ();
	// Networks by name (letter case counts), found through their hash code;
	// each remembers its bucket (hash modulo 50) and when it was first seen,
	// which orders networks whose names compare equal.
	struct Entry
	{
		AutoPtr<Wifi> wifi;
		uint32_t bucket;
		size_t serial;
		String sortKey; ///< the name in lower case, made once
	};
	std::vector<Entry> entries;
	std::unordered_map<uint32_t, std::vector<size_t>> byHash;
	int32_t speakersWithWifi = 0;
	SpeakerNetworkManager& speakers = SpeakerNetworkManager::instance ();
	for (int32_t index = 0; index < speakers.countSpeakerItems (); index++)
	{
		SpeakerNetworkItem* item = speakers.getSpeakerItemAt (index);
		SpeakerComponent* speaker = item ? item->getSpeakerComponent () : nullptr;
		IParameter* scan = speaker ? speaker->getWifiSettings () : nullptr;
		if (!scan)
			continue;
		// Counted before the entries are read: a speaker with an empty scan list still counts, and
		// then no network can reach the full number.
		speakersWithWifi++;
		// The highest entry index; a negative one lists nothing.
		double highest = scan->getMax ().asFloat ();
		// Written as a negated test so that NaN is skipped along with negative values.
		if (!(highest >= 0))
			continue;
		// The limit is applied while the value is still a double, so a huge maximum never reaches
		// the integer conversion.
		int64_t last = highest > double (kMaxScanEntries) ? kMaxScanEntries : int64_t (highest);
		for (int64_t i = 0; i <= last; i++)
		{
			String entry;
			scan->toString (entry, Variant (i));
			String name;
			float strength = 0.f;
			bool locked = false;
			if (!readScanEntry (entry, name, strength, locked))
				continue;
			uint32_t hash = name.getHashCode ();
			std::vector<size_t>& sameHash = byHash[hash];
			Wifi* known = nullptr;
			// Different names can share a hash code, so the names themselves decide.
			for (size_t at : sameHash)
				if (entries[at].wifi->name.compare (name, true) == 0)
					known = entries[at].wifi;
			if (known)
			{
				// The weakest reading is kept: 80 from one speaker and 35 from another show as 35.
				// The locked flag stays that of the first entry.
				if (strength < known->strength)
					known->strength = strength;
				known->count++;
				continue;
			}
			sameHash.push_back (entries.size ());
			Entry made {AutoPtr<Wifi> (new Wifi (name, strength, locked)), hash % kBucketCount, entries.size (), name};
			made.sortKey.toLowercase ();
			made.wifi->count = 1;
			entries.push_back (std::move (made));
		}
	}
	// Sorted by name ignoring case; names equal but for case in the order
	// of their buckets, and within a bucket in the order they came. Each
	// name is lowered once, not at every comparison.
	std::sort (entries.begin (), entries.end (), [] (const Entry& a, const Entry& b) {
		int32_t order = a.sortKey.compare (b.sortKey, true);
		if (order != 0)
			return order < 0;
		return a.bucket != b.bucket ? a.bucket < b.bucket : a.serial < b.serial;
	});
	for (Entry& entry : entries)
	{
		// With three speakers that have Wi-Fi settings, a count of 3 makes the network common and
		// a count of 2 does not.
		entry.wifi->common = entry.wifi->count == speakersWithWifi;
		// Ownership passes from the entry to networks; if add refuses the object, it is released
		// here.
		Wifi* wifi = entry.wifi.detach ();
		if (!networks.add (wifi))
			wifi->release ();
	}
	rebuildList ();
	Message changed ("propertyChanged");
	signal (changed);
}

void NetworkSetupManager::rebuildList ()
{
	// Makes new rows from networks without scanning again, so cancel() can use it as well. The
	// flag is reset first because the loop only ever sets it.
	list->removeAll ();
	list->setAnyCommon (false);
	for (int32_t i = 0; i < networks.count (); i++)
	{
		auto* wifi = static_cast<Wifi*> (networks.at (i));
		auto* item = new WifiListItem (wifi);
		if (item->common)
			list->setAnyCommon (true);
		list->addItem (item);
	}
	Message changed ("changed");
	list->signal (changed);
}

bool NetworkSetupManager::getProperty (Variant& value, const CString& name)
{
	// The answers are 0 or 1. "hasWifi" looks at the rows, not at networks, and "networkChanging"
	// goes by the clock, so it turns false on time even if onTimer runs late.
	if (name == "hasWifi")
		value = Variant (int64_t (!list->isEmpty ()));
	else if (name == "anyCommonWifi")
		value = Variant (int64_t (list->isAnyCommon ()));
	else if (name == "networkChanging")
		value = Variant (int64_t (joinTime != 0 && GetSystemTicks () < joinTime + kJoinDuration));
	else
		return Component::getProperty (value, name);
	return true;
}

bool NetworkSetupManager::checkCommandCategory (const CommandMsg& command)
{
	return command.category == kCategory || Component::checkCommandCategory (command);
}

bool NetworkSetupManager::interpretCommand (const CommandMsg& command)
{
	if (lookupCommand (commands, this, command))
		return true;
	return Component::interpretCommand (command);
}

bool NetworkSetupManager::join (const CommandMsg& command)
{
	// With checkOnly set, the command is reported as available but not carried out.
	if (!command.checkOnly)
		join ();
	return true;
}

bool NetworkSetupManager::cancel (const CommandMsg& command)
{
	if (!command.checkOnly)
		cancel ();
	return true;
}

void NetworkSetupManager::setText (uint32_t tag, const String& text, bool update)
{
	if (IParameter* param = getParameterByTag (tag))
		param->setValue (textValue (text), update);
}

// Fills the entry form for a network. The password is emptied so that text typed for one network
// is not sent with another, and focus is requested last, once the form is shown, and for locked
// networks only.
void NetworkSetupManager::chooseNetwork (Wifi& wifi)
{
	setText (kSsidTag, wifi.name, true);
	if (IParameter* needsPassword = getParameterByTag (kNeedsPasswordTag))
		needsPassword->setValue (Variant (int64_t (wifi.locked ? 1 : 0)), true);
	if (IParameter* showPassword = getParameterByTag (kShowPasswordTag))
		showPassword->setValue (Variant (int64_t (1)), true);
	IParameter* password = getParameterByTag (kPasswordTag);
	setText (kPasswordTag, String (), true);
	if (wifi.locked && password)
		if (AutoPtr<ISubject> subject = queryAs<ISubject> (password))
		{
			Message focus ("requestFocus");
			subject->signal (focus);
		}
}

bool NetworkSetupManager::onParamEdit (const EditEvent& event, IParameter* viewParameter)
{
	// Acts on a finished edit of the password field; other edits return false as not handled.
	if (event.type != kEditFinished || !viewParameter || viewParameter->getTag () != kPasswordTag)
		return false;
	String text;
	viewParameter->getString (text);
	// Finishing an empty field does not join. The Join command has no such condition, so open
	// networks are joined that way.
	if (text.isEmpty ())
		return false;
	join ();
	cancel ();
	return true;
}

void NetworkSetupManager::join ()
{
	SpeakerNetworkManager& speakers = SpeakerNetworkManager::instance ();
	Message request (kRequestNetworkChange);
	// Must precede cancel(), which empties the password that the hand-off reads.
	speakers.signal (request);

	String ssid;
	if (IParameter* param = getParameterByTag (kSsidTag))
	{
		Variant value = param->getValue ();
		// A value that is not a string leaves the name empty in the message.
		if (value.isString ())
			value.toString (ssid);
	}
	String text ("Speakers joining network: ");
	text.append (ssid);
	text.appendASCII (" ...");
	setText (kJoinNetworkMessageTag, text, false);

	// Starts the period in which "networkChanging" is true; onTimer ends it.
	joinTime = GetSystemTicks ();
	Message changed ("propertyChanged");
	signal (changed);
	cancel ();
}

void NetworkSetupManager::cancel ()
{
	SpeakerNetworkManager::instance ().setFilter (nullptr);
	if (IParameter* showPassword = getParameterByTag (kShowPasswordTag))
		showPassword->setValue (Variant (int64_t (0)), true);
	// The password is kept no longer than the entry is shown.
	setText (kPasswordTag, String (), true);
	rebuildList ();
}
