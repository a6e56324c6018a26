/*
 * Leads the user through saving a preset and reports failures of saving and loading. beginSave
 * shows the name entry, then commit stores the preset or cancel drops it; the state runs from
 * kNameEntry through kSaving back to kIdle. Both parameters may be null, and the steps that need
 * them are then skipped.
 */
#include "speaker/app/PresetEditState.h"

#include "speaker/app/PresetList.h"

#include "app/Alert.h"
#include "app/ListViewItem.h"
#include "core/object/IObserver.h"
#include "core/object/Message.h"
#include "params/IParameter.h"
#include "platform/system/Logger.h"

namespace {

/** Empty, or spaces only: no name for a preset. */
bool isBlank (const String& name)
{
	for (int32_t i = 0; i < name.length (); i++)
	{
		uchar c = name.charAt (i);
		// Besides space and tab this takes the no-break space, U+2000 to U+200B and the
		// ideographic space as blank. An empty name never enters the loop and is blank too.
		bool space = c == ' ' || c == '\t' || c == 0xA0 || (c >= 0x2000 && c <= 0x200B) || c == 0x3000;
		if (!space)
			return false;
	}
	return true;
}

} // namespace

PresetEditState::PresetEditState (PresetList& list, IParameter* showParam, IParameter* nameParam)
: list (list),
  showParam (showParam),
  nameParam (nameParam)
{}

bool PresetEditState::beginSave (const String& defaultName)
{
	if (showParam)
		showParam->setValue (Variant (1.0), false);
	if (AutoPtr<ISubject> subject = queryAs<ISubject> (nameParam))
	{
		Message focus (CString ("requestFocus"));
		subject->signal (focus);
	}
	state = kNameEntry;
	if (nameParam)
	{
		// The field starts with a name that is free in the folder at this moment, made from the
		// default.
		String name = list.makePresetName (defaultName);
		nameParam->setValue (Variant (name.getObject (), true), false);
	}
	return true;
}

bool PresetEditState::commit (Object& target)
{
	if (state != kNameEntry)
		return false;
	// Set before the save and its alert, so a second commit arriving meanwhile is turned away by
	// the test above.
	state = kSaving;
	String name;
	if (nameParam)
		nameParam->getString (name);
	// A blank name saves nothing and raises no alert; the entry just closes.
	if (!isBlank (name) && !list.save (target, name, lastSaved))
	{
		String text ("The preset \"");
		text.append (name).appendASCII ("\" could not be saved in the folder \"");
		String folder;
		list.getFolder ().getNativePathString (folder);
		text.append (folder).appendASCII ("\". The disk may be full, or the folder may not be writable.");
		GetLogger ()->logEvent (ILogger::kError, text);
		Alert::warn (text);
	}
	state = kIdle;
	if (showParam)
		showParam->setValue (Variant (0.0), false);
	// True means that a name entry was open and is now closed, not that a preset was written.
	return true;
}

bool PresetEditState::cancel ()
{
	state = kIdle;
	if (showParam)
		showParam->setValue (Variant (0.0), false);
	return true;
}

bool PresetEditState::load (Object& target)
{
	ListViewItem* item = list.getSelectedItem ();
	// The title is copied before loading, so the message names the preset that was selected at the
	// call.
	String name = item ? item->getTitle () : String ();
	if (list.load (target))
		return true;
	// Without a chosen preset there is nothing to tell.
	if (name.isEmpty ())
		return false;
	Url location;
	list.presetLocation (location, name);
	String path;
	location.getNativePathString (path);
	String text ("The preset \"");
	text.append (name).appendASCII ("\" could not be loaded: its file \"");
	text.append (path).appendASCII ("\" cannot be read or is damaged.");
	GetLogger ()->logEvent (ILogger::kError, text);
	Alert::warn (text);
	return false;
}
