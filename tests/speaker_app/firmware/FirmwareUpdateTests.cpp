// The firmware update of a speaker, end to end against a simulated speaker:
// the package checked, stored as one batch, the start after 500 ms and the
// device's answers; the failures; the DFU list.

#include "FirmwareTestSupport.h"

#include "app/ExtensionTable.h"
#include "platform/gui/Progress.h"
#include "platform/system/Logger.h"

#include <algorithm>

using namespace FirmwareTest;

namespace {

/** The clock when the component last waited, as the hand-driven sleep sees it. */
int64_t sleptAt = 0;

// Binds the base fixture's static helpers to its one simulated speaker and root, and adds the run
// that most of these tests share: trigger the update, step until the transfer is over, then let
// the device's answers arrive.
class FirmwareUpdate: public SpeakerFirmwareFixture
{
protected:
	SimulatedSpeaker& speaker () { return sim.speaker (); }
	// This overload hides the base's three-argument idle by name, so the call has to be qualified.
	// Without the qualifier the compiler would find just this one and reject the arguments.
	void idle (int64_t milliseconds) { FirmwareFixture::idle (sim, *root, milliseconds); }
	/** "execute", then steps until the transfer is over and a second more. */
	void execute ()
	{
		trigger (*firmware, FirmwareUpdateComponent::kExecuteTag);
		// At most 200 rounds of 50 ms, so a transfer that hangs gives up after 10 s on the
		// hand-driven clock and the test's own checks report it. When the package is refused at
		// once the loop is not entered.
		for (int round = 0; round < 200 && firmware->isTransferring (); round++)
			idle (50);
		idle (1000);
	}
	std::string message () { return textOf (firmware->getParameterByTag (FirmwareUpdateComponent::kMessageTag)); }
};

} // namespace

// Runs one update on a hand-written stepping loop and notes three clock times: the image stored,
// the component's wait begun, and the start received. The order and the distances of these times
// are what is tested.
TEST_F (FirmwareUpdate, APackageIsStoredInOrderByteForByteAndStartedHalfASecondAfterTheBatch)
{
	// 1,048,576 bytes from a fixed seed: the same image in each run, and long enough to need many
	// blocks.
	std::vector<uint8_t> image = randomBytes (1 << 20, 42);
	makePackage ("pkg1", &image);
	ASSERT_TRUE (select ("pkg1"));
	// The log is searched by prefix below, so lines from connecting the speaker must not be in it.
	speaker ().clearLog ();

	trigger (*firmware, FirmwareUpdateComponent::kExecuteTag);
	EXPECT_EQ (statusOf (*firmware), FirmwareUpdateComponent::kTransferring);
	// Fetched while the transfer runs and held to the end of the test, so the calls it recorded
	// can be read after the transfer is over.
	AutoPtr<IProgressRecorder> progress (ProgressTestHooks::getLatest ());
	ASSERT_NE (progress, nullptr);
	// The wait before the start begins when the batch has completed.
	sleptAt = 0;
	// The sleeper notes the time before it moves the clock, so sleptAt is where the wait begins
	// and not where it ends. It has no captures, which is why sleptAt lives at namespace level.
	// Moving the clock by hand makes the wait cost no real time.
	SetThreadSleeper ([] (int32_t milliseconds) {
		sleptAt = ZQ::Clock::now ();
		ZQ::Clock::advance (milliseconds);
	});
	int64_t storedAt = 0;
	int64_t startedAt = 0;
	// Step by step, so that the store and the start are each seen on the
	// clock as soon as the speaker has them.
	for (int round = 0; round < 20000 && !startedAt; round++)
	{
		// The same order as the fixture's idle, but the log is read between the speakers' step and
		// the later calls. A sleep inside those calls moves the clock, and would otherwise be
		// counted into the times noted here.
		sim.step ();
		// The line stays in the log once written, so the first sighting alone may set the time.
		if (!storedAt && logged (speaker (), "firmware md5 ok"))
			storedAt = sim.clock.now ();
		if (logged (speaker (), "PV Speaker/firmware/start 1"))
			startedAt = sim.clock.now ();
		GetGUI ()->runPass ();
		while (GetSignalHandler ()->processPending () > 0)
		{}
		root->onIdle ();
	}
	// From here a sleep just moves the clock. This stands before the ASSERT lines because a failed
	// one leaves the test at once, and the recording sleeper would then stay set for the tests
	// after it.
	SetThreadSleeper ([] (int32_t milliseconds) { ZQ::Clock::advance (milliseconds); });
	// Zero means the event was not seen within the 20000 rounds. The differences below would say
	// nothing then, so the test stops here.
	ASSERT_NE (storedAt, 0);
	ASSERT_NE (startedAt, 0);
	ASSERT_NE (sleptAt, 0);
	// A speaker that has not announced a confirmation is still heard for 3000 ms
	// after the last block, in case it aborts; then the batch completes.
	const int64_t announceWindow = 3000;
	// With the image stored at 1000, for example, the wait has to begin between 1000 and 4050. The
	// 50 on top of the window allows for the clock moving in steps.
	EXPECT_GE (sleptAt, storedAt) << "the start waits for the batch";
	EXPECT_LE (sleptAt, storedAt + announceWindow + 50) << "the batch completes once the image is stored";
	EXPECT_GE (startedAt - sleptAt, FirmwareUpdateComponent::kStartDelay) << "the start waits for the device";

	EXPECT_EQ (stored (speaker ()),
	           (std::vector<std::string> {"fw-local-upgrade.sh", "fw-local-upgrade.md5", "DFU/upgrade.bin"}));
	// The speaker keeps the image under the path it was sent to, with the DFU/ prefix that the
	// script and the checksum file do not have.
	const std::vector<uint8_t>* received = speaker ().getFiles ().findEntry ("DFU/upgrade.bin");
	ASSERT_NE (received, nullptr);
	// Comparing digests keeps a failure readable: two short strings are printed instead of a
	// megabyte of bytes.
	EXPECT_EQ (sha256Hex (received->data (), received->size ()), sha256Hex (image.data (), image.size ()));
	bool titled = false;
	for (const std::string& call : progress->getCalls ())
		titled = titled || call.find ("Transfering files...") != std::string::npos;
	EXPECT_TRUE (titled);

	// The device answers with the power-cycle text, then the start back at 0.
	idle (500);
	EXPECT_NE (textOf (firmware->getParameterByTag (FirmwareUpdateComponent::kStateTag)).find ("Power Cycle"),
	           std::string::npos);
	EXPECT_TRUE (firmware->hasPowerCycle ());
	EXPECT_EQ (firmware->getParameterByTag (FirmwareUpdateComponent::kStartTag)->getValue ().asInt (), 0);
	EXPECT_EQ (statusOf (*firmware), FirmwareUpdateComponent::kStarted);
}

// Two updates in one session. The first leaves the power-cycle mark set, the second gets no such
// text from the device; if the mark survived, the second would pass for a success.
TEST_F (FirmwareUpdate, AStartTheDeviceDropsWithoutAPowerCycleFailsAlsoAfterAnEarlierSuccess)
{
	std::vector<uint8_t> image = randomBytes (20000, 7);
	makePackage ("pkg1", &image);
	ASSERT_TRUE (select ("pkg1"));
	execute ();
	EXPECT_EQ (statusOf (*firmware), FirmwareUpdateComponent::kStarted);

	speaker ().setFirmwarePowerCycle (false);
	execute ();
	EXPECT_FALSE (firmware->hasPowerCycle ());
	EXPECT_EQ (statusOf (*firmware), FirmwareUpdateComponent::kFailed)
		<< "the earlier update's power cycle counts no more";
}

// Runs a table of bad packages through the same steps. A missing file must give the incomplete
// message, an unusable checksum file the mismatch message, and in both groups nothing may reach
// the speaker.
TEST_F (FirmwareUpdate, AnIncompleteOrDamagedPackageSendsNothing)
{
	std::vector<uint8_t> image = randomBytes (5000, 3);
	std::string wrong = "00000000000000000000000000000000  upgrade.bin\n";
	std::string empty;
	// The length is given because the first byte is zero. Built from the bare literal the string
	// would end there and repeat the empty case.
	std::string binary ("\x00\xff\x10\x80", 4);
	// 31 of the digest's 32 digits, all of them right: a comparison that accepted a matching
	// beginning would let this package through.
	std::string shortDigest = md5Hex (image.data (), image.size ()).substr (0, 31);
	// A null image leaves out just the image: the script and a checksum file are still written, so
	// one file is missing here as in the next two packages.
	makePackage ("no-image", nullptr);
	makePackage ("no-script", &image, nullptr, false, true);
	makePackage ("no-checksum", &image, nullptr, true, false);
	makePackage ("wrong-md5", &image, &wrong);
	makePackage ("empty-md5", &image, &empty);
	makePackage ("binary-md5", &image, &binary);
	makePackage ("short-md5", &image, &shortDigest);
	// The empty name stands for no package chosen: select clears the selection and reports success
	// for it without looking for a row.
	struct Case
	{
		const char* package;
		const char* message;
	} cases[] = {
		{"", FirmwareUpdateComponent::kIncomplete},
		{"no-image", FirmwareUpdateComponent::kIncomplete},
		{"no-script", FirmwareUpdateComponent::kIncomplete},
		{"no-checksum", FirmwareUpdateComponent::kIncomplete},
		{"wrong-md5", FirmwareUpdateComponent::kChecksumMismatch},
		{"empty-md5", FirmwareUpdateComponent::kChecksumMismatch},
		{"binary-md5", FirmwareUpdateComponent::kChecksumMismatch},
		{"short-md5", FirmwareUpdateComponent::kChecksumMismatch},
	};
	for (const Case& c : cases)
	{
		ASSERT_TRUE (select (c.package)) << c.package;
		// Cleared for each case, so the two log checks below speak of this package and not of an
		// earlier one.
		speaker ().clearLog ();
		execute ();
		EXPECT_EQ (message (), c.message) << c.package;
		EXPECT_EQ (statusOf (*firmware), FirmwareUpdateComponent::kFailed) << c.package;
		EXPECT_TRUE (stored (speaker ()).empty ()) << c.package;
		EXPECT_FALSE (logged (speaker (), "PV Speaker/firmware/start")) << c.package;
	}
}

// The two ways a transfer ends early must be told apart by the status: a failure by the device
// gives kFailed with a message, the user's cancel returns to kIdle.
TEST_F (FirmwareUpdate, ATransferTheDeviceFailsEndsInFailureAndACanceledOneInIdle)
{
	std::vector<uint8_t> image = randomBytes (300000, 5);
	makePackage ("pkg1", &image);
	ASSERT_TRUE (select ("pkg1"));

	speaker ().setNextTransfer (SpeakerFiles::Mode::kFail);
	execute ();
	EXPECT_EQ (message (), FirmwareUpdateComponent::kTransferFailure);
	EXPECT_EQ (statusOf (*firmware), FirmwareUpdateComponent::kFailed);
	EXPECT_FALSE (logged (speaker (), "PV Speaker/firmware/start"));

	// Triggered directly and not through execute, which would step the transfer to its end before
	// Cancel could be pressed.
	trigger (*firmware, FirmwareUpdateComponent::kExecuteTag);
	AutoPtr<IProgressRecorder> progress (ProgressTestHooks::getLatest ());
	ASSERT_NE (progress, nullptr);
	progress->pressCancel ();
	for (int round = 0; round < 200 && firmware->isTransferring (); round++)
		idle (50);
	EXPECT_EQ (statusOf (*firmware), FirmwareUpdateComponent::kIdle);
	// The log has not been cleared in this test, so this covers the failed run and the canceled
	// one.
	EXPECT_FALSE (logged (speaker (), "PV Speaker/firmware/start"));
}

// The first file that fails ends the update at once: the files after it are
// not sent and the device is not started.
TEST_F (FirmwareUpdate, TheBatchStopsAtTheFirstFileThatFails)
{
	std::vector<uint8_t> image = randomBytes (20000, 11);
	makePackage ("pkg1", &image);
	ASSERT_TRUE (select ("pkg1"));
	for (SpeakerFiles::Mode mode : {SpeakerFiles::Mode::kFail, SpeakerFiles::Mode::kAbort})
	{
		SCOPED_TRACE (mode == SpeakerFiles::Mode::kFail ? "refused by the device" : "aborted after its last block");
		// Set again in each round, ahead of the update it is meant for.
		speaker ().setNextTransfer (mode);
		speaker ().clearLog ();
		execute ();
		EXPECT_EQ (statusOf (*firmware), FirmwareUpdateComponent::kFailed);
		EXPECT_EQ (message (), FirmwareUpdateComponent::kTransferFailure);
		// Collects the file requests in the order the speaker got them. Comparing the whole list
		// proves two things at once: the script was asked for, and no second request followed it.
		std::vector<std::string> requests;
		for (const std::string& line : speaker ().getLog ())
			if (line.rfind ("FR ", 0) == 0)
				requests.push_back (line);
		EXPECT_EQ (requests, (std::vector<std::string> {"FR Stor fw-local-upgrade.sh"}))
			<< "nothing after the failed file";
		EXPECT_FALSE (logged (speaker (), "PV Speaker/firmware/start"));
	}
}

// A package folder's name may hold any byte but "/": one with control
// characters or "\" is listed and sent like any other. A name that is not
// UTF-8 can't be shown: the list leaves it out and the log says why.
TEST_F (FirmwareUpdate, EveryPackageTheListShowsCanBeSent)
{
	std::vector<uint8_t> image = randomBytes (5000, 13);
	// "..." is an ordinary folder name, unlike "." and "..", and a single backslash is a whole
	// name here.
	const std::vector<std::string> names = {"\\",        "back\\slash", "bell\x07unit\x1f", "del\x7f", "new\nline",
	                                        "tab\there", "..."};
	for (const std::string& name : names)
		makePackage (name, &image);
	// Bytes FF and FE do not occur in UTF-8. This package is kept out of names, so the expected
	// titles do not hold it.
	makePackage ("not \xff\xfe UTF-8", &image);
	// Capturing starts before the refresh, as it is the refresh that reads the folder and writes
	// the warning.
	LogCapture log;
	DFUInspector::instance ().refresh ();
	// Both lists are sorted before they are compared, so the test does not depend on the order in
	// which the inspector lists the folders.
	std::vector<std::string> sorted = titles ();
	std::sort (sorted.begin (), sorted.end ());
	std::vector<std::string> expected = names;
	std::sort (expected.begin (), expected.end ());
	EXPECT_EQ (sorted, expected);
	std::vector<std::string> warnings;
	for (const LogRecord& record : log.getRecords ())
		if (record.severity == ILogger::kWarning)
			warnings.push_back (record.text);
	ASSERT_EQ (warnings.size (), 1u);
	// The log spells the two bytes out as escapes, so the searched text holds real backslashes.
	EXPECT_NE (warnings[0].find ("not \\xFF\\xFE UTF-8"), std::string::npos) << warnings[0];
	EXPECT_NE (warnings[0].find ("UTF-8"), std::string::npos) << warnings[0];

	for (const std::string& name : names)
	{
		SCOPED_TRACE (name);
		ASSERT_TRUE (select (name));
		// Brings message and status back to their start, so the checks below cannot pass on what
		// the package before left behind.
		trigger (*firmware, FirmwareUpdateComponent::kResetTag);
		speaker ().clearLog ();
		execute ();
		EXPECT_EQ (message (), "");
		EXPECT_EQ (statusOf (*firmware), FirmwareUpdateComponent::kStarted);
		EXPECT_EQ (stored (speaker ()),
		           (std::vector<std::string> {"fw-local-upgrade.sh", "fw-local-upgrade.md5", "DFU/upgrade.bin"}));
	}
}

TEST_F (FirmwareUpdate, CheckUpdateAndResetSetTheStatus)
{
	makePackage ("pkg1", nullptr);
	ASSERT_TRUE (select ("pkg1"));
	// The package has no image, so this fails at once and leaves a message for the reset to clear.
	execute ();
	ASSERT_EQ (message (), FirmwareUpdateComponent::kIncomplete);

	trigger (*firmware, FirmwareUpdateComponent::kCheckUpdateTag);
	EXPECT_EQ (statusOf (*firmware), FirmwareUpdateComponent::kCheckRequested);

	speaker ().sendText ("Speaker/firmware/state", "Power Cycle pending");
	speaker ().sendText ("Speaker/firmware/detail", "step 3");
	idle (100);
	// The reset has to have something to undo, otherwise the check after it would prove nothing.
	ASSERT_TRUE (firmware->hasPowerCycle ());
	speaker ().clearLog ();
	AutoPtr<Heard> heard (new Heard);
	addObserverTo (firmware->getParameterByTag (FirmwareUpdateComponent::kStatusTag), heard->asObserver ());
	trigger (*firmware, FirmwareUpdateComponent::kResetTag);
	removeObserverFrom (firmware->getParameterByTag (FirmwareUpdateComponent::kStatusTag), heard->asObserver ());
	for (uint32_t tag : {FirmwareUpdateComponent::kMessageTag, FirmwareUpdateComponent::kStateTag,
	                     FirmwareUpdateComponent::kDetailTag})
		EXPECT_EQ (textOf (firmware->getParameterByTag (tag)), "") << tag;
	EXPECT_EQ (statusOf (*firmware), FirmwareUpdateComponent::kIdle);
	EXPECT_FALSE (firmware->hasPowerCycle ());
	idle (100);
	EXPECT_TRUE (logged (speaker (), "PV Speaker/firmware/update_status 0")) << "the status goes out with notification";
}

TEST_F (FirmwareUpdate, DeviceStatusTextsOfAnyBytesAreTakenSafely)
{
	// None of these may count as the power-cycle text. The last one, for example, has two spaces
	// between its words.
	for (const std::string& text : {std::string (255, 'x'), std::string ("\xff\xfe\x80 power\x01cycle"),
	                                std::string ("p\xc3\xb6wer cycle"), std::string ("power  cycle")})
		speaker ().sendText ("Speaker/firmware/detail", text);
	idle (100);
	EXPECT_FALSE (firmware->hasPowerCycle ());
	// The words are found in the middle of a longer sentence that also holds a non-ASCII letter.
	speaker ().sendText ("Speaker/firmware/state", "Bitte POWER Cycle ausf\xc3\xbchren");
	idle (100);
	EXPECT_TRUE (firmware->hasPowerCycle ()) << "letter case is ignored";
}

TEST (FirmwareComponent, TheStartUpAddsItsClassToTheExtensionTable)
{
	// A plain TEST has no suite set-up, so the initializers are run here, and the inspector is
	// released by hand at the end.
	ASSERT_TRUE (BaseRuntime::instance ().runInitializers (101));
	const ExtensionTable::NamedExtension* entry = ExtensionTable::instance ().find ("FirmwareUpdateComponent");
	ASSERT_NE (entry, nullptr);
	AutoPtr<IUnknown> made (entry->function ("FirmwareUpdateComponent", nullptr, 0));
	EXPECT_NE (unknownCast<FirmwareUpdateComponent> (made), nullptr);
	made = nullptr;
	releaseDfuInspector ();
}

// The package is complete and chosen, so the failure can only come from the component having no
// speaker above it.
TEST_F (FirmwareFixture, AComponentOutsideASpeakerSendsNothingAndFails)
{
	std::vector<uint8_t> image = randomBytes (1000, 9);
	makePackage ("pkg1", &image);
	ASSERT_TRUE (select ("pkg1"));
	AutoPtr<FirmwareUpdateComponent> loose (new FirmwareUpdateComponent);
	// The five device parameters, as a device model would give them.
	loose->getParams ().addInteger (0, 1, "start", FirmwareUpdateComponent::kStartTag);
	loose->getParams ().addString ("message", FirmwareUpdateComponent::kMessageTag);
	loose->getParams ().addInteger (0, 4, "update_status", FirmwareUpdateComponent::kStatusTag);
	loose->initialize (nullptr);
	trigger (*loose, FirmwareUpdateComponent::kExecuteTag);
	EXPECT_FALSE (loose->isTransferring ());
	EXPECT_EQ (textOf (loose->getParameterByTag (FirmwareUpdateComponent::kMessageTag)),
	           FirmwareUpdateComponent::kTransferFailure);
	EXPECT_EQ (statusOf (*loose), FirmwareUpdateComponent::kFailed);
	loose->terminate ();

	// Without any device parameter nothing is set and nothing breaks.
	AutoPtr<FirmwareUpdateComponent> bare (new FirmwareUpdateComponent);
	bare->initialize (nullptr);
	// trigger asserts that its parameter exists, so execute and reset are the component's own even
	// without a device model. The status is not: statusOf gives -1 when there is none.
	trigger (*bare, FirmwareUpdateComponent::kExecuteTag);
	trigger (*bare, FirmwareUpdateComponent::kResetTag);
	EXPECT_EQ (statusOf (*bare), -1);
	bare->terminate ();
}
