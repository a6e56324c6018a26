#pragma once
// The firmware update of one speaker as a dialog: the packages of the DFU
// folder ("dfuList", the folder named above it), the commands Refresh,
// Check, Update (the package chosen in the list) and Reset, and what the
// speaker's firmware-update block tells: the update status, its message and
// the device's two status texts, "Transferring files..." while the package
// goes out (a progress window shows the files' progress meanwhile).

#include "speaker/app/DialogView.h"
#include "speaker/app/FirmwareUpdateComponent.h"

class FirmwareUpdateDialog: public DialogView
{
public:
	DECLARE_CLASS (FirmwareUpdateDialog, DialogView)

	static constexpr int32_t kWidth = 560;
	static constexpr int32_t kHeight = 440;

	/** The update of the speaker (its name in the title). */
	FirmwareUpdateDialog (FirmwareUpdateComponent& firmware, const String& speakerName);
	~FirmwareUpdateDialog () override;

	/** What the update status (FirmwareUpdateComponent::Status) means to the user. */
	static String statusText (int32_t status);

	/** Shows the block's state. */
	void refresh ();

	void notify (ISubject* subject, IMessage& message) override;

protected:
	void layout (int32_t width, int32_t height) override;

private:
	AutoPtr<FirmwareUpdateComponent> firmware;
	IView* list = nullptr;
	IView* commands[4] = {};
	IView* close = nullptr;
	size_t heading;
	size_t folder;
	size_t status;
	size_t message;
	size_t state;
	size_t detail;

	/** Sets the command parameter of the tag, as a button does: from 0 to 1. */
	void trigger (uint32_t tag);
};
