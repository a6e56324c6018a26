#pragma once
// One stored venue in the venue list: its file, its summary, the texts the
// list shows ("name", "speakers", "groups") and the commands to open, delete
// (in two steps) and rename it. A new text in "name" renames the venue and
// its files, because the name is part of the file names: the name as typed,
// the file name made legal (and made unique when another file of the same
// id has it); a name that cannot be taken is refused and the user told why.

#include "app/CommandTable.h"
#include "app/Component.h"
#include "speaker/app/VenueCacheItem.h"
#include "storage/Url.h"

class VenueHistoryItem: public Component
{
public:
	DECLARE_CLASS (VenueHistoryItem, Component)

	enum Tags : uint32_t
	{
		kEditVenueTag = 200,
		kCloseVenueEditorTag = 201,
		kNameTag = 202,
		kPromptDeleteConfirmTag = 203
	};

	/** Named after the file's path; the summary read at once. */
	explicit VenueHistoryItem (const Url& location);

	const Url& getLocation () const { return location; }
	const VenueCacheItem& getSummary () const { return *summary; }
	/** The texts of the summary: "name" (without notification), "groups"
	    and "speakers". */
	void updateDisplay ();

	tresult paramChanged (IParameter* param) override;
	bool checkCommandCategory (const CommandMsg& command) override;
	bool interpretCommand (const CommandMsg& command) override;

	bool onLoad (const CommandMsg& command);
	bool onDelete (const CommandMsg& command);
	bool onDeleteCancel (const CommandMsg& command);
	bool onDeleteConfirm (const CommandMsg& command);
	bool onCancelNewVenue (const CommandMsg& command);

private:
	Url location;
	AutoPtr<VenueCacheItem> summary;

	void rename (const String& typed);
	/** Tells the user why the venue keeps its name; the entry shows it again. */
	void refuseName (const String& why);
};
