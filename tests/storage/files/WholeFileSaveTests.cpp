// Whole-file saves replace their file in one step: a save that fails at any
// point leaves the old file byte-equal with its permission bits, a good save
// keeps those bits, and leftovers of killed saves go with the next save.

#include "storage/ArchiveHandler.h"
#include "storage/Attributes.h"
#include "storage/File.h"
#include "storage/IStorable.h"
#include "storage/SettingsFileWriter.h"
#include "support/KilledAtRename.h"
#include "storage/StorableObject.h"
#include "storage/Url.h"
#include "storage/XmlArchive.h"
#include "storage/XmlSettings.h"

#include "storage/TestClasses.h"
#include "storage/files/TestFolder.h"
#include "storage/packages/PackageTestSupport.h"

#include "core/streams/MemoryStreamObject.h"
#include "platform/files/NativeFileWriting.h"
#include "platform/files/SystemFolders.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using Core::IO::MemoryStreamObject;
using TestSupport::nativeUrl;
using TestSupport::readFile;
using TestSupport::TestFolder;
using TestSupport::writeFile;

namespace {

// Keeps just the nine permission bits. A file that cannot be read by stat gives 0, so a vanished
// file fails a comparison with 0600 instead of passing unnoticed.
uint32_t modeOf (const std::string& path)
{
	struct stat status;
	return ::stat (path.c_str (), &status) == 0 ? uint32_t (status.st_mode & 0777) : 0;
}

// Recognition is left to SettingsFileWriter::isTemporaryName, so the count follows the writer's
// own rule for which entries in the folder belong to the given file.
int countTemporaryFiles (const std::string& folder, const std::string& name)
{
	int count = 0;
	for (const std::string& entry : PlatformFiles::NativeFileWriting::listNames (folder))
		if (SettingsFileWriter::isTemporaryName (entry, name))
			count++;
	return count;
}

/** Writes half of its bytes, then fails. */
class HalfStorable: public PackageTest::BytesStorable
{
public:
	using BytesStorable::BytesStorable;
	// Tests flip this flag on one and the same object, so a failing and a good save differ in
	// nothing else.
	bool failing = true;
	bool save (IStream& stream) override
	{
		if (!failing)
			return BytesStorable::save (stream);
		// Some bytes really reach the stream before the failure, so a saver that wrote straight
		// into the target would damage it visibly: "new content" has 11 bytes, of which 5 are
		// written.
		stream.write (bytes.data (), int32_t (bytes.size () / 2));
		return false;
	}
};

/** A storable object whose stream save stops halfway when told to. */
class HalfStorableObject: public StorableObject
{
public:
	bool failing = true;
	bool saveToStream (IStream& stream) const override
	{
		if (!failing)
			return StorableObject::saveToStream (stream);
		// The nine bytes are the start of an unclosed element; a target that received them would
		// no longer equal its old content.
		stream.write ("<Storable", 9);
		return false;
	}
};

/** Fails every write of the replacement. */
struct FullDisk: SettingsFileWriter::Operations
{
	// Mimics the POSIX call on a full disk, with -1 as the result and the reason in errno. The
	// other operations are inherited unchanged, so the save gets as far as its first write.
	int64_t write (int fd, const void* data, size_t size) override
	{
		errno = ENOSPC;
		return -1;
	}
};

} // namespace

// Runs four save functions through the same sequence: old file with mode 0600, failing save,
// comparison, good save, comparison.
TEST (WholeFileSave, AFailedSaveLeavesTheFileByteEqualWithItsModeAndAGoodOneKeepsTheMode)
{
	TestFolder folder;
	const std::string old = "<?xml version=\"1.0\"?>\n<Old kept=\"1\"/>\n";

	AutoPtr<Attributes> tree (new Attributes);
	// tree is the input of the failing XML save and good that of the successful one; the child
	// object is what makes the first fail.
	tree->setAttribute ("name", Variant (String ("a").getObject (), true));
	AutoPtr<StorageTestFailing> failing (new StorageTestFailing);
	tree->setAttribute ("child", Variant (failing->asUnknown ()));
	AutoPtr<Attributes> good (new Attributes);
	good->setAttribute ("name", Variant (String ("b").getObject (), true));
	AutoPtr<HalfStorable> storable (new HalfStorable ("new content"));
	AutoPtr<HalfStorableObject> storableObject (new HalfStorableObject);
	AutoPtr<MemoryStreamObject> buffer (new MemoryStreamObject);
	buffer->write ("buffer", 6);
	FullDisk fullDisk;

	struct Case
	{
		const char* what;
		// Takes the target and whether this run has to fail, and returns what the save function
		// reported. The lambdas capture the test's locals by reference, so the table must not
		// outlive them.
		std::function<bool (IUrl&, bool fail)> save;
	};
	const Case cases[] = {
		{"XmlArchive::saveObjectToFile",
	     [&] (IUrl& url, bool fail) { return XmlArchive::saveObjectToFile (fail ? *tree : *good, url, 0); }},
		{"StorableObject::saveToFile",
	     [&] (IUrl& url, bool fail) {
			 storableObject->failing = fail;
			 return storableObject->saveToFile (url);
		 }},
		{"saveStorableToFile",
	     [&] (IUrl& url, bool fail) {
			 storable->failing = fail;
			 return saveStorableToFile (url, *storable);
		 }},
		{"saveBufferToFile",
	     [&] (IUrl& url, bool fail) {
			 // The operations are installed for the writer as a whole, not for one call. They are
			 // reset before the lambda returns, or the following good save would fail too and the
			 // writer would keep a pointer to a local of this test.
			 SettingsFileWriter::setOperations (fail ? &fullDisk : nullptr);
			 bool saved = saveBufferToFile (url, *buffer);
			 SettingsFileWriter::setOperations (nullptr);
			 return saved;
		 }},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (c.what);
		std::string path = folder / "document.xml";
		writeFile (path, old);
		// A newly created file commonly gets 0644, so 0600 exposes a replacement that does not
		// take over the mode of the old file.
		ASSERT_EQ (::chmod (path.c_str (), 0600), 0);
		Url url = nativeUrl (path);
		EXPECT_FALSE (c.save (url, true));
		EXPECT_EQ (readFile (path), old);
		EXPECT_EQ (modeOf (path), 0600u);
		// A failed save also has to remove its own temporary file, not just spare the target.
		EXPECT_EQ (countTemporaryFiles (folder.getPath (), "document.xml"), 0);
		EXPECT_TRUE (c.save (url, false));
		EXPECT_NE (readFile (path), old);
		EXPECT_EQ (modeOf (path), 0600u);
	}
}

// Attribute names with a colon and trees nested too deeply must be refused while saving, before
// the old file is replaced, since the result could not be loaded again.
TEST (WholeFileSave, KeysAndDepthsTheXmlReaderCannotTakeLeaveTheFileAsItWas)
{
	TestFolder folder;
	std::string path = folder / "document.xml";
	const std::string old = "<?xml version=\"1.0\"?>\n<Attributes kept=\"1\"/>\n";
	AutoPtr<Attributes> deep (new Attributes);
	// Walks down while building a chain of 300 nested objects. The pointer holds no reference, so
	// it relies on the parent's attribute keeping each child alive after the local AutoPtr is
	// gone.
	Attributes* at = deep;
	for (int i = 0; i < 300; i++)
	{
		AutoPtr<Attributes> child (new Attributes);
		at->setAttribute ("c", Variant (child->asUnknown ()), IAttributeList::kShare);
		at = child;
	}
	for (const char* key : {"x:id", "a:b", "deep"})
	{
		SCOPED_TRACE (key);
		writeFile (path, old);
		AutoPtr<Attributes> tree (new Attributes);
		tree->setAttribute ("name", Variant (int32_t (1)));
		// "deep" is no key under test but selects the nested tree, which is stored under the
		// harmless name "child"; the two other entries are used as attribute names themselves.
		if (std::string (key) == "deep")
			tree->setAttribute ("child", Variant (deep->asUnknown ()), IAttributeList::kShare);
		else
			tree->setAttribute (key, Variant (int32_t (2)));
		Url url = nativeUrl (path);
		EXPECT_FALSE (XmlArchive::saveObjectToFile (*tree, url, 0));
		EXPECT_EQ (readFile (path), old);
	}
}

// The same failing item is saved in both write modes. The old item must survive either way; what
// differs is the call that reports the failure.
TEST (WholeFileSave, PackageItemsAtOnceAndDeferredKeepTheOldItemWhenTheirTaskFails)
{
	TestFolder folder;
	for (bool deferred : {false, true})
	{
		SCOPED_TRACE (deferred);
		std::string packagePath = folder / (deferred ? "deferred.pkg" : "now.pkg");
		AutoPtr<IPackage> package (PackageTest::createPackage (packagePath));
		ASSERT_TRUE (package);
		writeFile (packagePath + "/item.bin", "old item");
		if (!deferred)
			PackageTest::writerOf (*package->getFileSystem ())->setWriteState (IPackageWriter::kWriteAtOnce);
		AutoPtr<HalfStorable> storable (new HalfStorable ("new item content"));
		{
			AutoPtr<ArchiveHandler> handler (new ArchiveHandler (*package->getFileSystem (), ""));
			// Written at once, the task runs within this call and its failure is returned here.
			// Deferred, the call merely queues the task and returns true.
			bool queued = handler->saveStorableItem ("item.bin", *storable, "", 0);
			EXPECT_EQ (queued, deferred);
		}
		// The deferred task runs in close, after the handler's scope has ended, so close returns
		// false for it. In the other mode the failure was already reported and close has nothing
		// left to fail.
		EXPECT_EQ (package->close (), !deferred);
		EXPECT_EQ (readFile (packagePath + "/item.bin"), "old item");
		EXPECT_EQ (countTemporaryFiles (packagePath, "item.bin"), 0);
	}
}

// A save stopped at its rename cannot tidy up after itself, so the removal falls to the next save
// of the same file.
TEST (WholeFileSave, LeftoversOfKilledSettingsSavesGoWithTheNextSave)
{
	TestFolder folder;
	std::string path = folder / "App.settings";
	Url url = nativeUrl (path);
	std::string pad (64 * 1024, 'p');
	const int kKills = 20;
	// Each round first clears the temporary file of the round before and then leaves its own, so
	// 20 rounds end with one file instead of 20.
	for (int round = 0; round < kKills; round++)
	{
		ASSERT_TRUE (killSaveAtRename ([&] {
			AutoPtr<XmlSettings> settings (new XmlSettings (String ("Kill"), 1));
			settings->getAttributes (String ("s"))
				.setAttribute ("pad", Variant (String (pad.c_str ()).getObject (), true));
			settings->save (url);
		}));
	}
	// Without the cleanup every kill would leave one.
	EXPECT_EQ (countTemporaryFiles (folder.getPath (), "App.settings"), 1);

	AutoPtr<XmlSettings> settings (new XmlSettings (String ("Kill"), 1));
	settings->getAttributes (String ("s")).setAttribute ("v", Variant (int64_t (1)));
	// This save runs to its end: it removes the last leftover and renames its own temporary file,
	// which brings the count to 0.
	ASSERT_TRUE (settings->save (url));
	EXPECT_EQ (countTemporaryFiles (folder.getPath (), "App.settings"), 0);
	// Names that only look alike are not leftovers of this file.
	const char* alike[] = {".App.settings.0123456789ab.tmp.keep", ".Other.settings.0123456789ab.tmp",
	                       ".App.settings.notes.tmp", ".App.settings.0123456789xy.tmp"};
	// Each name misses the pattern in one place: text after .tmp, another file's name, a word
	// instead of the twelve digits, and x and y, which are not hexadecimal digits.
	for (const char* name : alike)
		writeFile (folder / name, "x");
	ASSERT_TRUE (settings->save (url));
	for (const char* name : alike)
		EXPECT_EQ (readFile (folder / name), "x") << name;
}

TEST (WholeFileSave, SettingsAtAResourceLocationAreWrittenInsideTheResourceFolder)
{
	TestFolder folder;
	PlatformFiles::SystemFolders::setResourceFolder (folder.getPath ());
	Url resource;
	resource.setUrl (String ("resource:///prefs/App.settings"), Url::kDetectType);
	AutoPtr<XmlSettings> settings (new XmlSettings (String ("App"), 1));
	settings->setUrl (resource);
	settings->getAttributes (String ("s")).setAttribute ("v", Variant (int64_t (7)));
	// The test never creates prefs, so the flush has to make the folder as well as the file.
	EXPECT_TRUE (settings->flush ());
	EXPECT_TRUE (PlatformFiles::NativeFileSystem::exists (folder / "prefs/App.settings"));

	// A second object starts without values, so the 7 found below can only come from the file.
	AutoPtr<XmlSettings> back (new XmlSettings (String ("App"), 1));
	back->setUrl (resource);
	ASSERT_TRUE (back->restore ());
	Variant v;
	EXPECT_TRUE (back->getAttributes (String ("s")).getAttribute (v, "v"));
	EXPECT_EQ (v.asInt (), 7);

	// A package location maps to no file of the system's: refused.
	Url package;
	package.setUrl (String ("package://some.pkg/App.settings"), Url::kDetectType);
	EXPECT_FALSE (settings->save (package));
	// Left in place, the setting would still name this test's folder after the TestFolder
	// destructor has removed it.
	PlatformFiles::SystemFolders::setResourceFolder ("");
}
