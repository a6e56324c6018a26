#pragma once
// The menu's way to the speakers' dialogs, as commands of the category
// "Speakers": "Wi-Fi Setup…" runs the Wi-Fi setup (WifiSetupDialog) and
// "Firmware Update…" the firmware update (FirmwareUpdateDialog) of the
// speaker in the speaker inspector, the one selected last, each as a modal
// dialog. A command is enabled while its dialog is not showing; the
// firmware update only for a speaker whose model has a firmware-update block.
//
// One per program, made with the application and kept by the runtime root.

#include "app/CommandTable.h"
#include "app/Component.h"

class FirmwareUpdateComponent;
class SpeakerNetworkItem;

class SpeakerDialogs: public Component
{
public:
	DECLARE_CLASS (SpeakerDialogs, Component)

	static constexpr const char* kCategory = "Speakers";
	static constexpr const char* kWifiSetup = "Wi-Fi Setup\xE2\x80\xA6";
	static constexpr const char* kFirmwareUpdate = "Firmware Update\xE2\x80\xA6";

	SpeakerDialogs ();
	~SpeakerDialogs () override;

	/** The one made and added to the runtime root on first use. */
	static SpeakerDialogs& instance ();
	static SpeakerDialogs* peek ();

	bool checkCommandCategory (const CommandMsg& command) override;
	bool interpretCommand (const CommandMsg& command) override;

	bool openWifiSetup (const CommandMsg& command);
	bool openFirmwareUpdate (const CommandMsg& command);

	/** The firmware-update block in the item's speaker tree, or null. */
	static FirmwareUpdateComponent* findFirmware (SpeakerNetworkItem* item);

	static const CommandTableEntry<SpeakerDialogs> commands[];

private:
	bool wifiShowing = false;
	bool firmwareShowing = false;
};
