/*
 * Shows the presets of one folder as a sorted list and saves, loads and deletes them as document
 * files. The titles are file names without extension, and presetLocation turns a title back into a
 * path. Saving and deleting end in a rescan, so the list follows the folder. Deleting takes a
 * confirming click, tracked by deleteState, which a load, a save or another selection sets back to
 * idle.
 */
#include "speaker/app/PresetList.h"

#include "documents/DocumentFiles.h"

#include "core/object/Message.h"
#include "platform/gui/ColumnList.h"
#include "platform/gui/Image.h"
#include "storage/Attributes.h"
#include "storage/File.h"
#include "storage/IFileSystem.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int32_t kNameColumn = 0;
constexpr int32_t kDeleteColumn = 1;

void setImage (IImage*& field, IImage* image)
{
	// The new image is retained before the old one is released, because both may be the same
	// object. A null image just empties the field.
	if (image)
		image->retain ();
	if (field)
		field->release ();
	field = image;
}

} // namespace

PresetList::PresetList ()
{
	if (IColumnList* columns = getColumns ())
	{
		// The order of these calls gives the columns their numbers: the name is column 0, the
		// delete cell column 1.
		columns->addColumn (195, String (), CString (), 0, 0);
		columns->addColumn (60, String (), CString (), 0, 0);
	}
}

PresetList::~PresetList ()
{
	setImage (deleteIcon, nullptr);
	setImage (deleteConfirmIcon, nullptr);
}

void PresetList::setFilter (Object* object)
{
	filter = AutoPtr<Object>::shared (object);
}

void PresetList::setIcons (IImage* icon, IImage* confirmIcon)
{
	setImage (deleteIcon, icon);
	setImage (deleteConfirmIcon, confirmIcon);
}

void PresetList::getPresetFolder (Url& url, const String& subFolder)
{
	DocumentFiles::getApplicationFolder (url);
	url.descend (String ("Presets"), Url::kFolder);
	url.descend (subFolder, Url::kFolder);
}

void PresetList::scan ()
{
	removeAll ();
	std::vector<String> names;
	// Without an iterator the list stays empty, and the change is still signalled.
	AutoPtr<IFileIterator> iterator (GetFileSystem ().newIterator (folder, IFileSystem::kFiles));
	if (iterator)
	{
		while (IUrl* entry = iterator->nextUrl ())
		{
			if (!DocumentFiles::isDocumentFile (*entry, kind))
				continue;
			String name;
			// The title must lack the extension, since presetLocation appends it again.
			entry->getName (name, false);
			names.push_back (name);
		}
		// Sorting makes the order independent of the one in which the file system lists the files.
		std::sort (names.begin (), names.end (), [] (const String& a, const String& b) { return a.compare (b) < 0; });
		for (const String& name : names)
			addItem (new ListViewItem (name));
	}
	Message changed (CString ("changed"));
	signal (changed);
}

ListViewItem* PresetList::getSelectedItem () const
{
	return getFirstSelectedItem ();
}

void PresetList::presetLocation (Url& location, const String& name) const
{
	location = folder;
	String fileName (name);
	// With the kind "abc", the name "Warm" becomes "Warm.abc" in the folder.
	fileName.appendASCII (".").append (kind);
	location.descend (fileName, Url::kFile);
}

AutoPtr<Object> PresetList::makeContext () const
{
	AutoPtr<Attributes> context (new Attributes);
	if (filter)
		context->setAttribute ("filter", Variant (filter->asUnknown ()), IAttributeList::kShare);
	// detach hands the reference on, so the local pointer does not release the object on return.
	return AutoPtr<Object> (context.detach ());
}

bool PresetList::load (Object& target)
{
	// A load cancels a delete that waits for its confirmation.
	deleteState = kIdle;
	ListViewItem* item = getSelectedItem ();
	if (item == nullptr || item->getTitle ().isEmpty ())
		return false;
	Url location;
	presetLocation (location, item->getTitle ());
	return loadFile (target, location);
}

bool PresetList::loadFile (Object& target, IUrl& location)
{
	AutoPtr<Object> context = makeContext ();
	return DocumentFiles::loadDocument (location, target, context);
}

String PresetList::fitName (const String& name) const
{
	String legal = Url::makeLegalFileName (name);
	if (legal.isEmpty ())
		legal = String ("Preset");
	// Cut, when long, so that the file can be written (and made unique).
	String fileName = DocumentFiles::makeFileName (legal, String (), kind);
	// Takes off the dot and the kind: "Warm.abc" has 8 characters, and 8 - 3 - 1 leaves the 4 of
	// "Warm".
	return fileName.subString (0, fileName.length () - kind.length () - 1);
}

String PresetList::makePresetName (const String& name)
{
	String legal = fitName (name);
	Url location;
	presetLocation (location, legal);
	// The name is free now but not reserved, as no file is created; save therefore looks for a
	// free name again.
	location.makeUnique ();
	String unique;
	location.getName (unique, false);
	return unique;
}

bool PresetList::save (Object& target, const String& name, Url& savedLocation)
{
	deleteState = kIdle;
	AutoPtr<Object> context = makeContext ();
	String legal = fitName (name);
	Url location;
	presetLocation (location, legal);
	// Another writer may take the free name first: then the next one.
	for (int attempt = 0; attempt < 100; attempt++)
	{
		location.makeUnique ();
		// A failure ends the save at once, while a result that is neither failed nor created leads
		// to another round with a new free name, for at most 100 rounds.
		DocumentFiles::Created result = DocumentFiles::createDocument (location, target, context);
		if (result == DocumentFiles::Created::kFailed)
			return false;
		if (result == DocumentFiles::Created::kCreated)
		{
			scan ();
			// The caller's location is written only on success.
			savedLocation = location;
			return true;
		}
	}
	return false;
}

bool PresetList::deleteSelected ()
{
	ListViewItem* item = getSelectedItem ();
	if (item == nullptr || item->getTitle ().isEmpty ())
		return false;
	Url location;
	presetLocation (location, item->getTitle ());
	bool removed = GetFileSystem ().removeFile (location, 0);
	// Scanned even when the removal failed, so the list shows what is really there. The item must
	// not be used after this, as scan empties the list.
	scan ();
	return removed;
}

bool PresetList::drawCell (const ItemIndex& index, int32_t column, const CellDrawInfo& info)
{
	ListViewItem* item = resolveItem (index);
	if (item == nullptr)
		return false;
	if (column == kNameColumn)
	{
		drawTitle (info, item->getTitle (), item->enabled, 0, kAlignLeft);
		return true;
	}
	// The delete cell is drawn for the selected row alone.
	if (column != kDeleteColumn || item != getSelectedItem ())
		return false;
	// The confirming look also holds during kDeleting, until the state is idle again.
	bool confirming = deleteState != kIdle;
	IImage* icon = confirming ? deleteConfirmIcon : deleteIcon;
	if (icon)
		drawIcon (info, icon, true, false);
	else
		drawTitle (info, String (confirming ? "Delete" : "X"), true, 0, kAlignLeft);
	return true;
}

bool PresetList::editCell (const ItemIndex& index, int32_t column, const EditInfo& info)
{
	ListViewItem* item = resolveItem (index);
	// The row must be both selected and the last one clicked. On a fresh row the first click only
	// records it below, a second one on the delete cell asks for confirmation, and a third one
	// deletes.
	if (item && column == kDeleteColumn && item == getSelectedItem () && item == lastClicked.get ())
	{
		switch (deleteState)
		{
		case kIdle:
			deleteState = kConfirming;
			redrawRow (index.getRow ());
			break;
		case kConfirming:
			// A click that arrives while the deletion runs finds this state and does nothing.
			deleteState = kDeleting;
			deleteSelected ();
			deleteState = kIdle;
			break;
		case kDeleting:
			break;
		}
		return true;
	}
	lastClicked = AutoPtr<ListViewItem>::shared (item);
	return false;
}

void PresetList::onSelectionChanged ()
{
	ListViewItem* selected = getSelectedItem ();
	// The same item reported again keeps a pending confirmation; another item, or none, cancels
	// it.
	if (selected == lastSelected.get ())
		return;
	lastSelected = AutoPtr<ListViewItem>::shared (selected);
	deleteState = kIdle;
}
