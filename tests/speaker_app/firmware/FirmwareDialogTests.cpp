// The firmware update as its dialog shows it: the DFU folder's packages as
// rows, Update only for a chosen package, and after a click on it the files
// sent with the status and the speaker's own text shown.

#include "FirmwareTestSupport.h"

#include "speaker/app/FirmwareUpdateDialog.h"

#include "platform/gui/View.h"

using namespace FirmwareTest;

namespace {

using FirmwareDialog = SpeakerFirmwareFixture;

bool holds (const std::string& text, const std::string& part)
{
	return text.find (part) != std::string::npos;
}

} // namespace

TEST_F (FirmwareDialog, APackageChosenInTheListIsSentAndTheOutcomeShown)
{
	std::vector<uint8_t> image = randomBytes (40000, 11);
	makePackage ("fw-2.1", &image);
	makePackage ("fw-2.0", nullptr);
	DFUInspector::instance ().refresh ();
	auto* dialog = new FirmwareUpdateDialog (*firmware, String ("ZeltJ5 SIM-0001"));
	AutoPtr<IView> shown (dialog->getView ());
	ASSERT_TRUE (shown);
	IStandardControl* packages = dialog->findControl ("Packages");
	IStandardControl* update = dialog->findControl ("Update");
	ASSERT_TRUE (packages && update);
	ASSERT_EQ (packages->getState ().rows.size (), 2u);
	EXPECT_EQ (packages->getState ().rows[1].cells, std::vector<String> {String ("fw-2.1")});
	EXPECT_FALSE (update->getState ().enabled) << "no package chosen yet";
	EXPECT_TRUE (holds (dialog->describe (), "\"Status: Idle\""));

	packages->chooseItem (1);
	EXPECT_TRUE (update->getState ().enabled);
	update->push ();
	idle (sim, *root, 10); // the block's changes reach the dialog by the next pass
	EXPECT_TRUE (holds (dialog->describe (), "\"Status: Transferring files...\"")) << dialog->describe ();
	EXPECT_FALSE (update->getState ().enabled) << "not twice at once";
	for (int round = 0; round < 200 && firmware->isTransferring (); round++)
		idle (sim, *root, 50);
	idle (sim, *root, 1000);

	std::string description = dialog->describe ();
	EXPECT_TRUE (holds (description, "\"Status: Files sent, update started\"")) << description;
	EXPECT_TRUE (holds (description, "\"Speaker: Update installed - Power Cycle the speaker\"")) << description;
	EXPECT_EQ (stored (sim.speaker ()),
	           (std::vector<std::string> {"fw-local-upgrade.sh", "fw-local-upgrade.md5", "DFU/upgrade.bin"}));

	// The incomplete package says so at once.
	packages->chooseItem (0);
	update->push ();
	idle (sim, *root, 10);
	EXPECT_TRUE (holds (dialog->describe (), "\"Message: DFU package is incomplete!\"")) << dialog->describe ();
	EXPECT_TRUE (holds (dialog->describe (), "\"Status: Failed\""));
}
