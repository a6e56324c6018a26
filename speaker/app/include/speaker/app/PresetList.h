#pragma once
// The presets of one kind: a list model of the preset files in one folder
// (the file names without their extension, in name order), which saves a
// speaker component into a new preset file, loads a preset file into one and
// deletes preset files. What a preset holds is decided by the filter that
// the list hands to the component's state writer and reader.
//
// Its two columns are the name and the delete cell: the user selects a row,
// clicks its delete cell once to see the confirmation and once more to
// remove the file.

#include "app/ListViewModel.h"
#include "storage/Url.h"

struct IImage;

class PresetList: public ListViewModel
{
public:
	/** The state of the delete cell. */
	enum DeleteState : int32_t
	{
		kIdle = 0,
		kConfirming = 1,
		kDeleting = 2
	};

	PresetList ();
	~PresetList () override;

	/** The kind names the file extension ("spk", "group", "tune"). */
	void setKind (const String& kind) { this->kind = kind; }
	const String& getKind () const { return kind; }
	void setFolder (const Url& url) { folder = url; }
	const Url& getFolder () const { return folder; }
	/** The filter object (retained) that the state operations ask. */
	void setFilter (Object* filter);
	/** Retained; either may be null. */
	void setIcons (IImage* deleteIcon, IImage* deleteConfirmIcon);
	DeleteState getDeleteState () const { return deleteState; }

	/** The application's "Presets" folder and the sub-folder in it. */
	static void getPresetFolder (Url& folder, const String& subFolder);

	/** Lists the folder's files with the kind as extension (case-sensitive),
	    then "changed"; only regular files (links followed), never a named
	    pipe or a folder of such a name. A missing folder gives an empty
	    list. */
	void scan ();
	ListViewItem* getSelectedItem () const;
	/** The selected preset into the target; false without one, or when
	    the file cannot be read or holds no preset, such as a document
	    whose root is no object (the target is then unchanged). */
	bool load (Object& target);
	using ListViewModel::load;
	bool loadFile (Object& target, IUrl& location);
	/** Writes the target into a new file named after the name (made a
	    legal file name, "Preset" when empty, cut when long, unique in the
	    folder: an existing preset is never replaced), rescans and sets the
	    location of the new file. */
	bool save (Object& target, const String& name, Url& location);
	using ListViewModel::save;
	/** The name made legal ("Preset" when that is empty), cut when long
	    and unique among the folder's presets. */
	String makePresetName (const String& name);
	/** Removes the selected preset's file and rescans; whether it went. */
	bool deleteSelected ();
	/** folder/name.kind */
	void presetLocation (Url& location, const String& name) const;

	// ListViewModel
	bool drawCell (const ItemIndex& index, int32_t column, const CellDrawInfo& info) override;
	bool editCell (const ItemIndex& index, int32_t column, const EditInfo& info) override;
	void onSelectionChanged () override;

private:
	String kind;
	Url folder;
	AutoPtr<Object> filter;
	IImage* deleteIcon = nullptr;
	IImage* deleteConfirmIcon = nullptr;
	AutoPtr<ListViewItem> lastSelected;
	AutoPtr<ListViewItem> lastClicked;
	DeleteState deleteState = kIdle;

	/** The name as a file takes it: legal, "Preset" when empty, cut so
	    that the file name fits. */
	String fitName (const String& name) const;

	/** The archive context that carries the filter. */
	AutoPtr<Object> makeContext () const;
};
