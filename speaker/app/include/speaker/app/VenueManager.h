#pragma once
// The one component that owns the active venue (the venue being edited),
// keeps the venue documents under Documents/Kestrova/<application>/Venues
// with their summaries in .../Cache, names, saves, loads and deletes them,
// lists the stored venues (the history list "HistoryList"), switches between
// the venue list and the venue editor ("showVenue") and saves the active
// venue a few seconds after anything in it changed.
//
// Venue files are named "<name>_<id>.venue" (made a legal file name, the
// name cut to fit), their summaries "<name>_<id>.cache". The active venue is
// written back to the file it was read from, a copy's file included; a new
// name moves it to a file of that name, never over another venue's file.
// Both files are replaced in one step, so a failed or interrupted save
// leaves the old file; the user is told of a save that failed, and before
// the program quits without the venue's last edits. Venues read only to
// look at them (a summary rebuilt, a rename) are read detached: nothing in
// the program or on a speaker changes.
//
// The manager records whether the active venue was made new in this run
// (the starting venue, File/New, a venue in place of one deleted or renamed)
// and whether anything in it changed since (Venue::getLatestEdit): only a
// new venue left unchanged is not written, and thrown away with the files
// File/New wrote for it; a venue read from a file is removed only by the
// user's Delete. The autosave tick writes whatever changed since the last
// save, however late it comes. Main thread only.

#include "app/CommandTable.h"
#include "app/Component.h"
#include "app/IdleTimer.h"
#include "speaker/app/VenueHost.h"
#include "storage/Url.h"

class Venue;
class VenueCacheItem;
class VenueHistoryItem;
class VenueHistoryItemCollection;

class VenueManager: public Component
{
public:
	DECLARE_CLASS (VenueManager, Component)

	enum Tags : uint32_t
	{
		kShowVenueTag = 100
	};
	static constexpr int64_t kAutosavePeriod = 3000;
	static constexpr const char* kNewVenueName = "My New Venue";

	/** The folders (created when missing), a new active venue, and the
	    manager made the program's one when there is none yet. */
	VenueManager ();
	~VenueManager () override;

	/** The program's manager, made on first use as a child of the runtime root. */
	static VenueManager& instance ();
	/** The manager, or null when none exists. */
	static VenueManager* peek ();

	Venue& getActiveVenue () const { return *activeVenue; }
	VenueHistoryItemCollection& getHistory () const { return *history; }
	const Url& getVenuesFolder () const { return venuesFolder; }
	const Url& getCacheFolder () const { return cacheFolder; }
	bool isShowVenue ();
	void setShowVenue (bool on);
	SpeakerRoom* findInActiveVenue (const SpeakerNetworkItem& item);

	// Files -----------------------------------------------------------------
	/** Venues/<legal (name "_" id)>.venue */
	Url getVenueFileUrl (const Venue& venue) const;
	/** Cache/<the venue file's name>.cache */
	Url getCacheFileUrl (const IUrl& venueFile) const;
	/** Reads the document into the object; false when it cannot be read. */
	bool loadObjectFromFile (Object& object, IUrl& location);
	/** Reads a venue document into a venue that stays apart from the
	    program (see Venue::loadDetached); false when it cannot be read or
	    is no venue document (Venue::isVenueDocument). */
	bool loadDetachedVenue (Venue& venue, IUrl& location);
	/** Writes the venue and its summary, each replacing its file in one
	    step; the active venue, while it is a new one left unchanged, only
	    when forced. False when the venue file
	    could not be written (a summary that could not be is removed, so
	    that the list reads the venue file). */
	bool saveVenue (const Url& location, Venue& venue, bool force);
	/** The active venue, without force, to the file it was read from or
	    last written to; with a name new since then (or never written) to a
	    file named after it that no other venue holds, the old files
	    removed. False when it could not be written. */
	bool saveActiveVenue ();
	/** The file the active venue was read from or last written to; empty
	    for a venue never written. */
	const Url& getActiveVenueFile () const { return activeFile; }
	/** saveActiveVenue, telling the user when it failed: always, or only
	    the first time of a run of failures. */
	bool saveActiveVenueShown (bool always);
	/** Whether the program ended without the active venue's last edits. */
	static bool wereEditsLostAtExit ();
	static void forgetLostEdits ();
	/** From the summary file, else from the venue file (read detached). */
	void loadCacheItem (VenueCacheItem& item, IUrl& venueFile);
	/** Saves the active venue, then lists the venue files again (name order). */
	void rebuildHistory ();
	/** Reads the item's venue into the active venue and shows it; the active
	    venue's own file shows the active venue as it is. A file that does
	    not read as a venue opens nothing: the user is told. */
	void openVenue (VenueHistoryItem& item);
	void deleteVenue (VenueHistoryItem& item);
	/** A new venue named "My New Venue" with one active room; no file yet. */
	void resetActiveVenue ();
	/** The active venue was made new in this run and nothing in it changed since. */
	bool isUnchangedNewVenue () const;
	/** Something in the active venue changed since it was made, read or last saved. */
	bool hasUnsavedEdits () const;

	void setInspectorItem (VenueHistoryItem* item);
	VenueHistoryItem* getInspectorItem () const { return inspectorItem; }
	VenueHistoryItem* getPendingNewVenue () const { return pendingNewVenue; }
	void clearPendingNewVenue ();

	/** The autosave tick. */
	void onTimer ();

	// Component
	bool getProperty (Variant& value, const CString& name) override;
	ObjectNode* findChild (const String& path) const override;
	tresult initialize (IUnknown* context) override;
	tresult terminate () override;
	/** Writes the active venue before the program quits; when that fails
	    the user chooses between another try and quitting without it. */
	bool canTerminate () override;
	tresult paramChanged (IParameter* param) override;
	bool checkCommandCategory (const CommandMsg& command) override;
	bool interpretCommand (const CommandMsg& command) override;

	bool onNewVenue (const CommandMsg& command);

private:
	class Ticker: public IdleTimer
	{
	public:
		explicit Ticker (VenueManager& owner)
		: owner (owner)
		{}
		tresult queryInterface (UIDRef iid, void** object) override { return owner.queryInterface (iid, object); }
		int32_t retain () override { return owner.retain (); }
		int32_t release () override { return owner.release (); }
		void onTimer () override { owner.onTimer (); }

	private:
		VenueManager& owner;
	};

	/** What the speaker list, the venue and the rooms ask: answered here
	    and by the inspectors. */
	class Host: public VenueHost
	{
	public:
		explicit Host (VenueManager& owner)
		: owner (owner)
		{}
		Venue* getActiveVenue () override;
		bool isShowVenue () override { return owner.isShowVenue (); }
		void setShowVenue (bool state) override { owner.setShowVenue (state); }
		SpeakerRoom* findInActiveVenue (const SpeakerNetworkItem& item) override;
		void saveActiveVenue () override { owner.saveActiveVenueShown (true); }
		Component* getSpeakerInspector () override;
		bool isSpeakerPropsShown () override;
		void showSpeakerProps () override;
		void resetSpeakerProps () override;
		void setGroupInspectorRoom (SpeakerRoom* room) override;
		SpeakerRoom* getGroupInspectorRoom () override;
		void onRoomDestroyed (SpeakerRoom* room) override;

	private:
		VenueManager& owner;
	};

	Ticker ticker {*this};
	Host host {*this};
	VenueHistoryItemCollection* history = nullptr; ///< a child
	Url venuesFolder;
	Url cacheFolder;
	AutoPtr<Venue> activeVenue;
	Url activeFile;        ///< empty: never written
	String activeFileName; ///< the venue's name when it was read or written there
	bool failureShown = false;
	/** The quit asks whether to save again: the autosave waits meanwhile. */
	bool askingAtQuit = false;
	bool madeNew = false;                      ///< the active venue was made in this run, not read from a file
	uint64_t madeAt = 0;                       ///< its latest edit stamp when it was made
	uint64_t savedAt = 0;                      ///< its latest edit stamp when it was made, read or last saved
	VenueHistoryItem* inspectorItem = nullptr; ///< not counted
	AutoPtr<VenueHistoryItem> pendingNewVenue;

	void removeHistoryItems ();
	void setActiveFile (const Url& location);
	/** The active venue is a new one (true) or one read from its file. */
	void takeActiveVenue (bool isNew);
	/** The files File/New wrote for the active venue, an unchanged new one, removed. */
	void discardNewVenueFiles ();
	/** Before another venue takes the active venue's place: saved (the user
	    told when that fails: false), or, when it is an empty new venue,
	    thrown away with the files File/New wrote for it. */
	bool leaveActiveVenue ();
	/** What the user is told of a save of the active venue that failed. */
	String describeSaveFailure () const;
};
