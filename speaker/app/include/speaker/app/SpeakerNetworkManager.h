#pragma once
// The program's one speaker list: a server-list manager that lists only the
// servers of the category "SPK", each as a SpeakerNetworkItem that owns the
// speaker's model and subscribes to it. It tells the room that holds a
// speaker before the speaker's item goes, selects and deselects speakers and
// finds a speaker's item by its identifier or by its speaker component.
// Main thread only.

#include "client/NetworkPresentationManager.h"

class IFileTransferManager;
class SpeakerComponent;
class SpeakerNetworkItem;

class SpeakerNetworkManager: public NetworkPresentationManager
{
public:
	DECLARE_CLASS (SpeakerNetworkManager, NetworkPresentationManager)

	/** The category of the servers that are listed. */
	static constexpr const char* kSpeakerCategory = "SPK";
	/** The most speakers listed at once: as many as the largest venues
	    place (a few hundred), few enough that a flood of made-up
	    announcements cannot take the program's memory or its passes (a
	    listed speaker takes about 400 KB with its tree, and a connection
	    error reaches every speaker of that address in one pass). */
	static constexpr int32_t kMaxSpeakers = 256;

	/** On the process's network and transfer managers unless others are
	    given (tests). The first manager made while there is none becomes the
	    program's one (see instance). */
	explicit SpeakerNetworkManager (INetworkManager* network = nullptr, IFileTransferManager* transfers = nullptr);
	~SpeakerNetworkManager () override;
	/** A new, empty manager on the same network. */
	Object* clone () const override;

	/** The program's one manager: made on first use and added to the
	    runtime root, which keeps it until the end. */
	static SpeakerNetworkManager& instance ();
	/** The one manager, or null while there is none. */
	static SpeakerNetworkManager* peek ();

	/** Every speaker item's selection, not exclusively. */
	void selectAll (bool selected);
	/** The first speaker item whose server identifier equals the name exactly. */
	SpeakerNetworkItem* findItemByName (const String& name) const;
	/** The first speaker item whose speaker component is that very object. */
	SpeakerNetworkItem* findItemForComponent (const SpeakerComponent* component) const;
	/** "changed" on the item collection: views of the list refresh. */
	void signalChanged () override;

	/** The listed speaker items, in list order. */
	int32_t countSpeakerItems () const;
	/** The speaker item at the list index (other items answer null). */
	SpeakerNetworkItem* getSpeakerItemAt (int32_t index) const;
	IFileTransferManager* getTransferManager () const { return transfers; }

	// NetworkPresentationManager
	/** A SpeakerNetworkItem for a server of the category "SPK"; null otherwise. */
	NetworkItem* createItem (ServerDescription* description) override;
	/** The room that holds the speaker lets it go first; then the base removal. */
	void removeItem (NetworkItem* item) override;

private:
	IFileTransferManager* transfers = nullptr;
};
