#pragma once
// One speaker of the speaker list: owns the speaker's model (its device root
// with the speaker component), subscribed to the device from construction.
// Its selection lives in the speaker's selection parameter and its icon
// follows it; it offers the commands "removeFromRoom" and "editSpeakerProps"
// and shows the speaker's host address. Main thread only.

#include "client/NetworkItem.h"

class IFileTransferManager;
class INetworkManager;
class SpeakerComponent;
class SpeakerRootComponent;

class SpeakerNetworkItem: public NetworkItem
{
public:
	DECLARE_CLASS (SpeakerNetworkItem, NetworkItem)

	enum Tags : uint32_t
	{
		kRemoveFromRoomTag = 100,
		kEditSpeakerPropsTag = 101,
		kSpeakerIPAddressTag = 102
	};
	/** Ms between "editSpeakerProps" and the speaker inspector opening. */
	static constexpr int32_t kOpenInspectorDelay = 10;
	/** The icon base names; ":" and the device model follow. */
	static constexpr const char* kIconName = "SpeakerIcon";
	static constexpr const char* kSelectedIconName = "SpeakerIconSelected";

	/** Builds and subscribes the speaker's model on the given managers (the
	    process's ones when null). */
	explicit SpeakerNetworkItem (ServerDescription* description, INetworkManager* network = nullptr,
	                             IFileTransferManager* transfers = nullptr);
	~SpeakerNetworkItem () override;

	/** The speaker's persistent identifier: its server's identifier text. */
	String getSpeakerID () const;
	SpeakerRootComponent* getComponentRef () const { return root; }
	/** The speaker component of the root, or null. */
	SpeakerComponent* getSpeakerComponent () const;
	/** The device parameter behind the speaker's "selected", or null. */
	IParameter* getSelectParam () const { return selectParam; }

	/** Whether the selection parameter's value (as an integer) is not 0. */
	bool isSelected () const;
	/** Exclusive selection first deselects every other speaker item. */
	void setSelected (bool selected, bool exclusive);
	/** Set by the speaker link manager: false while the speaker is a linked slave. */
	bool isPlaceable () const { return placeable; }
	void setPlaceable (bool state) { placeable = state; }
	/** The icon image for a base name and this speaker's model, else for
	    ":Unknown"; null when the visual style has neither. */
	IImage* findIcon (const char* baseName) const;
	/** The image name the item looks up first for a base name: ":" and the
	    device model follow it, or ":Unknown" without a model. */
	String makeIconName (const char* baseName) const;
	/** The name of the icon the item shows now (looked up first). */
	const String& getIconName () const { return iconName; }

	// Component
	void notify (ISubject* subject, IMessage& message) override;
	/** "component" answers the speaker component. */
	ObjectNode* findChild (const String& path) const override;
	tresult paramChanged (IParameter* param) override;
	tresult appendContextMenu (IUnknown* menu) override;

	// NetworkItem
	void onIdle () override;
	void onEdit (const EditEvent& event) override;
	void onOpen () override;
	void disconnect (bool shutdown) override;
	bool canDrag () override;
	void onNetworkError (int32_t code) override;

private:
	SpeakerRootComponent* root = nullptr; ///< owned: terminated and released by the destructor
	IParameter* selectParam = nullptr;    ///< observed while the item lives
	bool placeable = true;
	String iconName;

	void updateIcon (bool selected);
};
