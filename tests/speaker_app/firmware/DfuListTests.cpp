// The DFU folder and its list of packages.

#include "FirmwareTestSupport.h"

#include "speaker/app/DfuFolder.h"

#include "client/FileRequestOperation.h"

using namespace FirmwareTest;

namespace {

// Gives false both for a path that does not exist and for one that is a plain file.
bool isFolder (const std::string& path)
{
	struct stat info;
	return ::stat (path.c_str (), &info) == 0 && S_ISDIR (info.st_mode);
}

} // namespace

TEST_F (FirmwareFixture, TheDfuFolderIsMadeOnFirstUseAndListsOnlyItsSubFoldersInNameOrder)
{
	// The whole documents folder goes, so getDfuFolder has to create the missing parents as well.
	// The quotes keep a path with spaces in one piece.
	std::string command = "rm -rf '" + folder + "/documents'";
	ASSERT_EQ (system (command.c_str ()), 0);
	Url location;
	ASSERT_TRUE (getDfuFolder (location));
	EXPECT_TRUE (isFolder (dfuFolder ()));

	DFUInspector& inspector = DFUInspector::instance ();
	// The inspector is a single shared instance, so it must read the folder again before its list
	// says anything about this test.
	inspector.refresh ();
	EXPECT_TRUE (inspector.getList ().isEmpty ());
	for (const char* name : {"b-second", "a-first", "C-third", "with space", "ünïcode"})
		ASSERT_EQ (::mkdir ((dfuFolder () + "/" + name).c_str (), 0700), 0);
	writeFile (dfuFolder () + "/a-file.bin", bytesOf ("not a package"));
	inspector.refresh ();
	// Names sort by character code, not by alphabet: the capital C comes before the small a, and ü
	// after w. The plain file is left out.
	EXPECT_EQ (titles (), (std::vector<std::string> {"C-third", "a-first", "b-second", "with space", "ünïcode"}));
}

TEST_F (FirmwareFixture, TheComponentFollowsTheListAndSignalsEachChangeOfTheInspector)
{
	AutoPtr<FirmwareUpdateComponent> firmware (new FirmwareUpdateComponent);
	firmware->initialize (nullptr);
	AutoPtr<Heard> heard (new Heard);
	firmware->addObserver (heard->asObserver ());
	auto property = [&] (const char* name) {
		Variant value;
		EXPECT_TRUE (firmware->getProperty (value, name));
		return value.asInt ();
	};
	EXPECT_EQ (property ("hasListItems"), 0);
	EXPECT_EQ (property ("hasSelection"), 0);

	// The -p option also makes the DFU folder itself if it is not there yet.
	ASSERT_EQ (system (("mkdir -p '" + dfuFolder () + "/pkg1'").c_str ()), 0);
	trigger (*firmware, FirmwareUpdateComponent::kRefreshTag);
	EXPECT_EQ (titles (), (std::vector<std::string> {"pkg1"}));
	EXPECT_EQ (property ("hasListItems"), 1);
	// One refresh gives exactly one signal, even though the list went from empty to filled.
	EXPECT_EQ (heard->count ("propertyChanged"), 1);

	ASSERT_TRUE (select ("pkg1"));
	EXPECT_EQ (property ("hasSelection"), 1);
	// One signal came from the refresh, so the selection must add at least two.
	EXPECT_GE (heard->count ("propertyChanged"), 3);

	firmware->removeObserver (heard->asObserver ());
	firmware->terminate ();
}

TEST_F (FirmwareFixture, AFileRequestIsAddedOnlyForAFileOfTheSelectedPackage)
{
	std::vector<uint8_t> image = randomBytes (100, 1);
	makePackage ("pkg1", &image, nullptr, false, true);
	ASSERT_TRUE (select ("pkg1"));
	AutoPtr<BatchOperation> batch (new BatchOperation);
	for (const char* name : {"fw-local-upgrade.sh", "fw-local-upgrade.md5", "upgrade.bin", "../pkg1/upgrade.bin"})
		addDfuFileRequest (String (name), *batch, 3, 77, String ("DFU/"), FileRequestOperation::kStore);
	// Two of the four names pass. As upgrade.bin is the second and last task, the name with "../"
	// was refused although it leads to a file of the same package.
	ASSERT_EQ (batch->countTasks (), 2);
	String path;
	batch->getTask (1)->getDestination ().getNativePathString (path);
	EXPECT_EQ (batch->getTask (1)->getDestination ().getPath (), String ("DFU/upgrade.bin"));
	// The number given for the server, 77, becomes the host of the destination, and the prefix
	// "DFU/" goes before the file name.
	EXPECT_EQ (batch->getTask (1)->getDestination ().getHost (), String ("77"));
}

// Hundreds of packages with odd names: listed, and a name that is no single
// folder name never leads out of the DFU folder.
TEST_F (FirmwareFixture, ManyPackagesWithOddNamesAreListedSafely)
{
	// The names hold spaces, wildcards and quotes, which have to be treated as ordinary
	// characters.
	for (int i = 0; i < 300; i++)
		ASSERT_EQ (::mkdir ((dfuFolder () + "/pkg " + std::to_string (i) + " *?[]'\"").c_str (), 0700), 0);
	// Close to the 255 bytes that common file systems allow for one name.
	std::string longName (250, 'n');
	ASSERT_EQ (::mkdir ((dfuFolder () + "/" + longName).c_str (), 0700), 0);
	DFUInspector::instance ().refresh ();
	EXPECT_EQ (titles ().size (), 301u);

	std::vector<uint8_t> image = randomBytes (10, 2);
	makePackage (longName, &image);
	ASSERT_TRUE (select (longName));
	Url file;
	EXPECT_TRUE (dfuFileExists (file, String ("upgrade.bin")));

	// A title that names no folder of the list (as a script could put in).
	DFUInspector::instance ().getList ().getItem (0)->setTitle (String (".."));
	// Row 0 is the long name, since n sorts before p. The row that just gave a file must give none
	// once its title is "..".
	view->selectItem (ItemIndex::row (0), true);
	EXPECT_FALSE (dfuFileExists (file, String ("upgrade.bin")));
}
