/*
 * Keeps one venue file as an entry of the history list: its summary, read at construction, fills
 * the name and count parameters. Parameter changes arrive in paramChanged, commands through the
 * table in interpretCommand; opening and deleting are handed on to VenueManager. Renaming is done
 * here, and the file, its summary file, location and the component's name must change together.
 * Deleting makes the manager rebuild its list, so the entry may be gone when deleteVenue returns
 * and must not be touched after it.
 */
#include "speaker/app/VenueHistoryItem.h"

#include "speaker/app/Venue.h"
#include "speaker/app/VenueManager.h"

#include "app/Alert.h"
#include "core/values/Variant.h"
#include "params/IParameter.h"
#include "platform/system/Logger.h"
#include "storage/File.h"
#include "storage/IFileSystem.h"

#include <cstdio>

// Made only by the venue manager: not found by name.
DEFINE_CLASS_ABSTRACT (VenueHistoryItem, Component, "VenueHistoryItem");

namespace {

struct VenueHistoryItemCommands
{
	static const CommandTableEntry<VenueHistoryItem> rows[];
};

const CommandTableEntry<VenueHistoryItem> VenueHistoryItemCommands::rows[] = {
	{"File", "Load", &VenueHistoryItem::onLoad},
	{"File", "Delete", &VenueHistoryItem::onDelete},
	{"File", "DeleteCancel", &VenueHistoryItem::onDeleteCancel},
	{"File", "DeleteConfirm", &VenueHistoryItem::onDeleteConfirm},
	{"File", "CancelNewVenue", &VenueHistoryItem::onCancelNewVenue},
	{nullptr, nullptr, nullptr}};

// Runs at static initialisation, after the table above it in the same file. The row with the null
// category ends the loop and must stay last.
const bool registered = [] {
	for (const auto* row = VenueHistoryItemCommands::rows; row->category; row++)
		CommandRegistry::addCommand (row->category, row->name, row->flags, row->arguments);
	return true;
}();

String pathOf (const Url& location)
{
	String path;
	location.getNativePathString (path);
	return path;
}

void setText (IParameter* param, const String& text, bool update)
{
	if (param)
		param->setValue (Variant (text.getObject (), true), update);
}

} // namespace

VenueHistoryItem::VenueHistoryItem (const Url& location)
: Component (pathOf (location)),
  location (location),
  summary (new VenueCacheItem)
{
	ParamContainer& params = getParams ();
	params.addString ("name", kNameTag);
	params.addString ("speakers", 0);
	params.addString ("groups", 0);
	params.addParam ("promptDeleteConfirm", kPromptDeleteConfirmTag);
	params.addParam ("editVenue", kEditVenueTag);
	params.addParam ("closeVenueEditor", kCloseVenueEditorTag);
	params.addCommand ("File", "Load", "loadVenue", 0);
	params.addCommand ("File", "Delete", "deleteVenue", 0);
	params.addCommand ("File", "DeleteCancel", "deleteVenueCancel", 0);
	params.addCommand ("File", "DeleteConfirm", "deleteVenueConfirm", 0);
	params.addCommand ("File", "CancelNewVenue", "cancelNewVenue", 0);

	Url file (location);
	// Falls back to reading the venue file itself when the summary file is missing or does not fit
	// it.
	VenueManager::instance ().loadCacheItem (*summary, file);
	updateDisplay ();
}

void VenueHistoryItem::updateDisplay ()
{
	setText (findParameter ("name"), summary->name, false);
	char text[64];
	std::snprintf (text, sizeof (text), "%d Group%s", int (summary->numGroups), summary->numGroups > 1 ? "s" : "");
	setText (findParameter ("groups"), String (text), true);
	std::snprintf (text, sizeof (text), "%d Speaker%s", int (summary->numSpeakers),
	               summary->numSpeakers != 1 ? "s" : "");
	setText (findParameter ("speakers"), String (text), true);
	signalChanged ();
}

tresult VenueHistoryItem::paramChanged (IParameter* param)
{
	if (param == nullptr)
		return kResultOk;
	VenueManager& manager = VenueManager::instance ();
	switch (param->getTag ())
	{
	case kCloseVenueEditorTag:
		if (IParameter* edit = getParameterByTag (kEditVenueTag))
			edit->setValue (Variant (int64_t (0)), true);
		break;
	case kEditVenueTag:
		// Switching off deletes a venue still pending as new; otherwise the inspector is cleared
		// only if it shows this entry, so another one chosen meanwhile stays.
		if (param->getValue ().asInt () != 0)
			manager.setInspectorItem (this);
		else if (manager.getPendingNewVenue () == this)
			manager.deleteVenue (*this);
		else if (manager.getInspectorItem () == this)
			manager.setInspectorItem (nullptr);
		break;
	case kNameTag:
	{
		Variant value = param->getValue ();
		// A value that is no text becomes an empty name, which rename refuses.
		rename (value.isString () ? String (value.getStringObject ()) : String ());
		break;
	}
	default:
		break;
	}
	return kResultOk;
}

void VenueHistoryItem::refuseName (const String& why)
{
	// A venue without a name is named by its file.
	String shown = summary->name;
	if (shown.isEmpty ())
		location.getName (shown, false);
	String text ("The venue \"");
	text.append (shown).appendASCII ("\" keeps its name: ").append (why);
	GetLogger ()->logEvent (ILogger::kWarning, text);
	// The entry shows the name the venue has.
	setText (findParameter ("name"), summary->name, false);
	Alert::warn (text);
}

void VenueHistoryItem::rename (const String& typed)
{
	// The name is kept as typed, in the document and in the list; only the
	// file name is made legal (VenueManager::getVenueFileUrl).
	if (typed.isEmpty ())
	{
		refuseName (String ("a venue needs a name."));
		return;
	}

	VenueManager& manager = VenueManager::instance ();
	Url activeFile (manager.getActiveVenueFile ());
	bool isActive = !activeFile.isEmpty () && location.isEqualUrl (activeFile, true);
	// The file must hold what the user sees before it is read.
	if (isActive && !manager.saveActiveVenueShown (true))
	{
		setText (findParameter ("name"), summary->name, false);
		return;
	}

	// The file is read into a separate venue, so the active one is not altered if the rename is
	// refused.
	AutoPtr<Venue> venue (new Venue);
	Url oldLocation (location);
	if (!manager.loadDetachedVenue (*venue, oldLocation))
	{
		String why ("its file \"");
		why.append (pathOf (oldLocation));
		why.appendASCII ("\" cannot be read or is no venue.");
		refuseName (why);
		return;
	}
	if (venue->getVenueName () == typed)
		return;
	Url oldSummary = manager.getCacheFileUrl (oldLocation);
	venue->setVenueName (typed);
	// With id 7, renaming Hall to Arena moves the file from Hall_7 to Arena_7.
	Url newLocation = manager.getVenueFileUrl (*venue);
	// Names that differ only where the file name had to be made legal ("..."
	// and "___") share the file name: the venue stays in its file.
	bool moving = newLocation.getPath () != oldLocation.getPath ();
	// A file of that name is another venue's (a copy of the same id): it is
	// never written over; the venue takes a file name of its own.
	if (moving && GetFileSystem ().fileExists (newLocation))
		newLocation.makeUnique ();
	// Taken only after makeUnique, because the summary is named after the final venue file:
	// "Arena_7 2" needs "Arena_7 2.cache".
	Url newSummary = manager.getCacheFileUrl (newLocation);

	if (moving)
	{
		String newFileName;
		newLocation.getName (newFileName, true);
		// The venue file goes first: if this fails, location, the summary file and the active
		// venue are still as before.
		File venueFile (oldLocation);
		if (!venueFile.rename (newFileName))
		{
			refuseName (String ("its file could not be renamed: the folder may not be writable."));
			return;
		}
	}
	// The manager still has the old path as its active file, and a later save would write the
	// venue there again. The edits are already in the file, saved above.
	if (isActive)
		manager.resetActiveVenue ();
	location = newLocation;
	setName (pathOf (location));
	if (moving)
	{
		String newSummaryName;
		newSummary.getName (newSummaryName, true);
		// A summary that cannot follow is removed, as no venue file is left under its old name;
		// saveVenue writes a fresh one.
		File summaryFile (oldSummary);
		if (!summaryFile.rename (newSummaryName))
			summaryFile.remove ();
	}
	// Until this succeeds the file still holds the old venue name; a failure does not undo the
	// move.
	if (!manager.saveVenue (newLocation, *venue, true))
	{
		String text ("The venue was renamed, but its file could not be written with the new name: the disk may be full "
		             "or its folder not writable.");
		GetLogger ()->logEvent (ILogger::kError, text);
		Alert::warn (text);
	}
	// Read back from disk, so that the summary tells what the files hold even when the write
	// failed.
	manager.loadCacheItem (*summary, newLocation);
}

bool VenueHistoryItem::checkCommandCategory (const CommandMsg& command)
{
	if (command.category == "File")
		return true;
	return Component::checkCommandCategory (command);
}

bool VenueHistoryItem::interpretCommand (const CommandMsg& command)
{
	if (lookupCommand (VenueHistoryItemCommands::rows, this, command))
		return true;
	return Component::interpretCommand (command);
}

bool VenueHistoryItem::onLoad (const CommandMsg& command)
{
	// With checkOnly the caller asks only whether the command is available: the answer is yes, and
	// nothing may change.
	if (!command.checkOnly)
		VenueManager::instance ().openVenue (*this);
	return true;
}

bool VenueHistoryItem::onDelete (const CommandMsg& command)
{
	// Only raises the confirmation flag; the files stay until onDeleteConfirm runs.
	if (!command.checkOnly)
		if (IParameter* prompt = getParameterByTag (kPromptDeleteConfirmTag))
			prompt->setValue (Variant (int64_t (1)), false);
	return true;
}

bool VenueHistoryItem::onDeleteCancel (const CommandMsg& command)
{
	if (!command.checkOnly)
		if (IParameter* prompt = getParameterByTag (kPromptDeleteConfirmTag))
			prompt->setValue (Variant (int64_t (0)), false);
	return true;
}

bool VenueHistoryItem::onDeleteConfirm (const CommandMsg& command)
{
	if (!command.checkOnly)
		VenueManager::instance ().deleteVenue (*this);
	return true;
}

bool VenueHistoryItem::onCancelNewVenue (const CommandMsg& command)
{
	// Deletes without the confirmation prompt; if the venue is the active one, deleteVenue first
	// resets the manager to a fresh venue.
	if (!command.checkOnly)
		VenueManager::instance ().deleteVenue (*this);
	return true;
}
