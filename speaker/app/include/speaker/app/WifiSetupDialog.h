#pragma once
// The Wi-Fi setup as a dialog: the networks the speakers see ("wifiList":
// each network's name, whether it is locked, its strength and whether every
// speaker sees it; the others greyed), the chosen network with the password
// entry when it is locked, Join and Cancel, the progress text while the
// speakers join ("joinNetworkMessage" while "networkChanging") and Close.
//
// The password entry shows bullets only. A password typed and not used is
// dropped when the dialog goes, as Cancel drops it.

#include "speaker/app/DialogView.h"
#include "speaker/app/NetworkSetupManager.h"

class WifiSetupDialog: public DialogView
{
public:
	DECLARE_CLASS (WifiSetupDialog, DialogView)

	static constexpr int32_t kWidth = 560;
	static constexpr int32_t kHeight = 400;
	static constexpr const char* kTitle = "Wi-Fi Setup";

	explicit WifiSetupDialog (NetworkSetupManager& setup);
	~WifiSetupDialog () override;

	/** The list's cells of a network: its name, "Locked" or nothing, its
	    strength in percent and whether every speaker sees it. */
	static StandardListRow rowOf (const NetworkSetupManager::Wifi& wifi);
	/** The column titles. */
	static std::vector<String> columns ();

	/** Shows the setup's state. */
	void refresh ();

	void notify (ISubject* subject, IMessage& message) override;

protected:
	void layout (int32_t width, int32_t height) override;

private:
	AutoPtr<NetworkSetupManager> setup;
	IView* list = nullptr;
	IView* password = nullptr;
	IView* join = nullptr;
	IView* cancel = nullptr;
	IView* close = nullptr;
	size_t heading;
	size_t chosen;
	size_t passwordLabel;
	size_t message;
	bool chosenShown = false;
	bool passwordShown = false;

	IParameter* param (uint32_t tag) const { return setup->getParameterByTag (tag); }
};
