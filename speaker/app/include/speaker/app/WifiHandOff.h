#pragma once
// The receiver of "requestNetworkChange" on the speaker list: hands the
// network chosen in the Wi-Fi setup ("ssid" and "password" of
// NetworkSetupManager) to every listed speaker that has a Wi-Fi scan
// parameter, through the speaker's hand-off parameters: the network name,
// the password, then the join trigger. Nothing waits for an answer.
//
// The hand-off parameters are never storable, and the speaker's local copy
// of the name and password is cleared once they went out, so that the
// password stays only as long as it takes to send it.

#include "core/object/SignalSlot.h"
#include "core/values/String.h"

class NetworkSetupManager;
class SpeakerComponent;
class SpeakerNetworkManager;

class WifiHandOff
{
public:
	static constexpr const char* kSsidName = "wifi_ssid";
	static constexpr const char* kPasswordName = "wifi_password";
	static constexpr const char* kJoinName = "wifi_join";

	/** Listens to the speaker list for the setup's request until it goes. */
	WifiHandOff (SpeakerNetworkManager& speakers, NetworkSetupManager& setup);
	WifiHandOff (const WifiHandOff&) = delete;
	WifiHandOff& operator= (const WifiHandOff&) = delete;

	/** Hands the network and password to every speaker with Wi-Fi; answers how many received them. */
	int32_t handOff (const String& ssid, const String& password);
	/** The same for one speaker; false when it lacks Wi-Fi or a hand-off parameter. */
	static bool handOff (SpeakerComponent& speaker, const String& ssid, const String& password);

private:
	SpeakerNetworkManager& speakers;
	NetworkSetupManager& setup;
	SignalSlotList slots;

	void onRequest (IMessage& message);
};
