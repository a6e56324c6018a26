// The archive handler: its registration per package, the storage lookup,
// deferred and immediate save tasks, and item paths confined to the package.

#include "PackageTestSupport.h"

#include "storage/ArchiveHandler.h"
#include "storage/Attributes.h"
#include "storage/PackageUrl.h"
#include "storage/SectionStream.h"
#include "storage/Storage.h"
#include "storage/XmlArchive.h"

#include "core/streams/MemoryStreamObject.h"
#include "text/streams/IMemoryStream.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace PackageTest;
using Core::IO::MemoryStreamObject;
using PlatformFiles::NativeFileSystem;
using TestSupport::TestFolder;

namespace {

/** A package file system that records the tasks handed to it. */
class RecordingPackage: public RefCounted,
						public IPackageFileSystem,
						public IPackageWriter
{
public:
	// Finds the two package interfaces and whatever RefCounted offers. An ArchiveHandler can
	// therefore reach the writer side from the file system reference it was given.
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, IPackageFileSystem, IPackageWriter> (this, iid, object);
	}
	// Both interfaces declare their own reference counting; this routes them to the one counter in
	// RefCounted.
	DELEGATE_REFCOUNT (RefCounted)

	IStream* openStream (IUrl& url, int32_t mode, IUnknown* context) override { return nullptr; }
	// The file operations refuse and touch no disk, so this package shows what a handler schedules
	// but never stores an item.
	bool fileExists (IUrl& url) override { return false; }
	bool removeFile (IUrl& url, int32_t options) override { return false; }
	IFileIterator* newIterator (IUrl& folder, int32_t mode) override { return nullptr; }
	bool createFolder (IUrl& url) override { return false; }
	bool removeFolder (IUrl& url, int32_t options) override { return false; }
	bool isCaseSensitive () override { return true; }
	bool renameFile (IUrl& url, const String& newName, int32_t options) override { return false; }
	bool moveFile (IUrl& destination, IUrl& source, int32_t options, IUnknown* progress) override { return false; }
	bool copyFile (IUrl& destination, IUrl& source, int32_t options, IUnknown* progress) override { return false; }

	int32_t getWriteState () override { return 0; }
	void setWriteState (int32_t state) override {}
	bool addSaveTask (IUrl& item, IArchiveSaveTask* task, int32_t flags) override
	{
		// The AutoPtr takes over the reference passed in, which keeps the task alive after the
		// handler's call so that a test can run it later.
		tasks.push_back (AutoPtr<IArchiveSaveTask> (task));
		paths.push_back (TestSupport::utf8 (item.getPath ()));
		taskFlags.push_back (flags);
		return true;
	}
	bool addCopy (IPackageFileSystem& sourcePackage, IUrl& source, IUrl* destination) override { return false; }

	// The three vectors grow together in addSaveTask: index i in each of them belongs to the same
	// call.
	std::vector<AutoPtr<IArchiveSaveTask>> tasks;
	std::vector<std::string> paths;
	std::vector<int32_t> taskFlags;
};

} // namespace

// There is one registration at a time, held by the first handler created while none exists. Later
// handlers for the same package read its shared object; handlers for another package get null.
TEST (ArchiveHandler, SecondHandlerOfAPackageSharesTheRegisteredOnesReference)
{
	// Declared before the handlers, so the packages are destroyed after them; the handlers are
	// built on references to these packages.
	AutoPtr<RecordingPackage> first (new RecordingPackage), second (new RecordingPackage);
	AutoPtr<Object> sharedA (new Object), sharedB (new Object);

	AutoPtr<ArchiveHandler> registered (new ArchiveHandler (*first, ""));
	registered->setShared (sharedA);
	AutoPtr<ArchiveHandler> samePackage (new ArchiveHandler (*first, ""));
	AutoPtr<ArchiveHandler> otherPackage (new ArchiveHandler (*second, ""));
	EXPECT_EQ (samePackage->getShared (), sharedA.get ());
	EXPECT_EQ (otherPackage->getShared (), nullptr);

	// Destroying the registered handler clears the registration: the next
	// handler becomes the registered one.
	registered = nullptr;
	// otherPackage already exists for this package but was created while first was registered, so
	// it did not take the registration. next can take it now.
	AutoPtr<ArchiveHandler> next (new ArchiveHandler (*second, ""));
	next->setShared (sharedB);
	AutoPtr<ArchiveHandler> afterNext (new ArchiveHandler (*second, ""));
	EXPECT_EQ (afterNext->getShared (), sharedB.get ());
	// samePackage still exists for the first package, but the registration now belongs to second,
	// so a new handler finds nothing to share.
	AutoPtr<ArchiveHandler> firstAgain (new ArchiveHandler (*first, ""));
	EXPECT_EQ (firstAgain->getShared (), nullptr);
}

// The lookup goes from the Storage to its archive and on to the archive's context. It gives null
// when the archive has no context, when the context is not a handler's, and when the Storage has
// no archive.
TEST (ArchiveHandler, FoundThroughTheStorageOfItsArchivesOnly)
{
	AutoPtr<RecordingPackage> package (new RecordingPackage);
	AutoPtr<ArchiveHandler> handler (new ArchiveHandler (*package, "copy"));
	AutoPtr<MemoryStreamObject> stream (new MemoryStreamObject);
	AutoPtr<Attributes> list (new Attributes);

	XmlArchive withoutContext (stream);
	EXPECT_EQ (ArchiveHandler::getFromStorage (Storage (*list, &withoutContext)), nullptr);
	AutoPtr<Attributes> otherContext (new Attributes);
	XmlArchive withOtherContext (stream, otherContext);
	EXPECT_EQ (ArchiveHandler::getFromStorage (Storage (*list, &withOtherContext)), nullptr);
	EXPECT_EQ (ArchiveHandler::getFromStorage (Storage (*list)), nullptr);

	// The handler's own context is the link back to it, so the lookup returns the same handler
	// object.
	XmlArchive handlersArchive (stream, &handler->getContext (), handler->getType ().str ());
	EXPECT_EQ (ArchiveHandler::getFromStorage (Storage (*list, &handlersArchive)), handler.get ());
}

TEST (ArchiveHandler, SaveObjectItemHandsItsFlagsToTheArchiveAndSchedulesWithZero)
{
	AutoPtr<RecordingPackage> package (new RecordingPackage);
	AutoPtr<ArchiveHandler> handler (new ArchiveHandler (*package, ""));
	AutoPtr<Attributes> object (new Attributes);
	object->setAttribute ("name", Variant (int64_t (7)));

	// The flag belongs to the XML archive and shows up in the written text, while the package
	// receives 0 as task flags for both items.
	EXPECT_TRUE (handler->saveObjectItem ("doc.xml", "Doc", *object, XmlArchive::kDeclareNamespace));
	EXPECT_TRUE (handler->saveObjectItem ("plain.xml", "Doc", *object, 0));
	ASSERT_EQ (package->tasks.size (), 2u);
	EXPECT_EQ (package->paths, (std::vector<std::string> {"doc.xml", "plain.xml"}));
	EXPECT_EQ (package->taskFlags, (std::vector<int32_t> {0, 0}));

	std::string written[2];
	for (int i = 0; i < 2; i++)
	{
		AutoPtr<MemoryStreamObject> stream (new MemoryStreamObject);
		// The package has only recorded the tasks, so the test runs them itself, each into its own
		// memory stream.
		EXPECT_EQ (package->tasks[size_t (i)]->write (*stream, nullptr), kResultOk);
		// The length is passed along because a memory block need not end with a zero byte.
		written[i].assign (static_cast<const char*> (stream->getMemoryAddress ()), stream->getBytesWritten ());
	}
	EXPECT_NE (written[0].find ("xmlns:x="), std::string::npos) << written[0];
	EXPECT_EQ (written[1].find ("xmlns:x="), std::string::npos) << written[1];
	EXPECT_NE (written[1].find ("<Doc"), std::string::npos) << written[1];
}

TEST (ArchiveHandler, DeferredTasksRunInOrderAtCloseAndAtOnceWithWriteState2)
{
	TestFolder folder;
	{
		AutoPtr<IPackage> package (createPackage (folder / "later.pkg"));
		ASSERT_TRUE (package);
		AutoPtr<ArchiveHandler> handler (new ArchiveHandler (*package->getFileSystem (), ""));
		AutoPtr<MemoryStreamObject> first (new MemoryStreamObject), second (new MemoryStreamObject);
		first->write ("first", 5);
		second->write ("second", 6);
		// Both tasks name the same item. They run in the order they were queued, so the later one
		// decides the content and "second" is found after close.
		EXPECT_TRUE (handler->saveStreamItem ("item.txt", *first, 0));
		EXPECT_TRUE (handler->saveStreamItem ("item.txt", *second, 0));
		AutoPtr<BytesStorable> storable (new BytesStorable ("stored"));
		EXPECT_TRUE (handler->saveStorableItem ("storable.bin", *storable, "", 0));
		// Nothing is on disk yet: without write state kWriteAtOnce the tasks wait for close.
		EXPECT_FALSE (NativeFileSystem::exists (folder / "later.pkg/item.txt"));
		EXPECT_TRUE (package->close ());
	}
	EXPECT_EQ (TestSupport::readFile (folder / "later.pkg/item.txt"), "second");
	EXPECT_EQ (TestSupport::readFile (folder / "later.pkg/storable.bin"), "stored");

	AutoPtr<IPackage> package (openPackage (folder / "later.pkg"));
	ASSERT_TRUE (package);
	// Has to be set before the saves below, which are then checked on disk while the package is
	// still open.
	writerOf (*package->getFileSystem ())->setWriteState (IPackageWriter::kWriteAtOnce);
	AutoPtr<ArchiveHandler> handler (new ArchiveHandler (*package->getFileSystem (), ""));
	AutoPtr<MemoryStreamObject> now (new MemoryStreamObject);
	now->write ("now", 3);
	EXPECT_TRUE (handler->saveStreamItem ("item.txt", *now, 0));
	EXPECT_EQ (TestSupport::readFile (folder / "later.pkg/item.txt"), "now");
	// A stream without memory block is copied from its start.
	AutoPtr<SectionStream> part (SectionStream::create (*now, 1, 2));
	// Moves the position off the start. A copy from the current position would yield just "w", so
	// the check below proves that the save rewinds.
	part->seek (1, IStream::kSeekSet);
	EXPECT_TRUE (handler->saveStreamItem ("part.txt", *part, 0));
	AutoPtr<IMemoryStream> content (handler->loadItemContent ("part.txt"));
	ASSERT_TRUE (content);
	EXPECT_EQ (std::string (static_cast<const char*> (content->getMemoryAddress ()), content->getBytesWritten ()),
	           "ow");
	EXPECT_FALSE (AutoPtr<IMemoryStream> (handler->loadItemContent ("missing.txt")));
	// Missing parent folders are not created for an item, and since the task runs at once the
	// failure is returned by this call.
	EXPECT_FALSE (handler->saveStreamItem ("no/such/folder.txt", *now, 0));
	package->close ();
}

// Copies one item twice, once under its own name and once as b.txt, and looks at the target after
// its close.
TEST (ArchiveHandler, CopiesItemsBetweenPackages)
{
	TestFolder folder;
	NativeFileSystem::createFolder (folder / "source.pkg");
	TestSupport::writeFile (folder / "source.pkg/a.txt", "content of a");
	AutoPtr<IPackage> source (openPackage (folder / "source.pkg"));
	AutoPtr<IPackage> target (createPackage (folder / "target.pkg"));
	ASSERT_TRUE (source && target);
	{
		AutoPtr<ArchiveHandler> handler (new ArchiveHandler (*target->getFileSystem (), ""));
		EXPECT_TRUE (handler->copyItem (*source->getFileSystem (), "a.txt", ""));
		EXPECT_TRUE (handler->copyItem (*source->getFileSystem (), "a.txt", "b.txt"));
	}
	EXPECT_TRUE (target->close ());
	EXPECT_EQ (TestSupport::readFile (folder / "target.pkg/a.txt"), "content of a");
	EXPECT_EQ (TestSupport::readFile (folder / "target.pkg/b.txt"), "content of a");
	// The source stays open until the target has closed, so a copy put off until then can still
	// read it.
	source->close ();
}

// Covers what counts as a package, which item paths may be opened, and how "package" locations
// depend on the package being open. The rule under test is that a path counts by where it leads
// after links and parent steps are resolved, not by how it is spelled.
TEST (PackageHandler, PackagesAreFoldersAndItemPathsStayInside)
{
	TestFolder folder;
	TestSupport::writeFile (folder / "plain-file", "x");
	EXPECT_FALSE (AutoPtr<IPackage> (openPackage (folder / "plain-file")));
	EXPECT_FALSE (AutoPtr<IPackage> (openPackage (folder / "missing")));

	TestSupport::writeFile (folder / "secret.txt", "outside");
	// The folder made does not exist yet, so creating the package has to create its parent as
	// well.
	AutoPtr<IPackage> package (createPackage (folder / "made/deep.pkg"));
	ASSERT_TRUE (package);
	std::string root = folder / "made/deep.pkg";
	// Written past the package, straight into its folder; the item can be opened all the same
	// because the package is that folder.
	TestSupport::writeFile (root + "/inside.txt", "inside");
	NativeFileSystem::createFolder (root + "/sub");
	// Three links lead outside: to a file, to a folder, and to a target that does not exist.
	// in-link is relative, so it resolves within the package and must stay usable.
	ASSERT_EQ (::symlink ((folder / "secret.txt").c_str (), (root + "/out-link").c_str ()), 0);
	ASSERT_EQ (::symlink (folder.getPath ().c_str (), (root + "/out-folder").c_str ()), 0);
	ASSERT_EQ (::symlink ((folder / "not-yet").c_str (), (root + "/dangling").c_str ()), 0);
	ASSERT_EQ (::symlink ("inside.txt", (root + "/in-link").c_str ()), 0);

	AutoPtr<ArchiveHandler> handler (new ArchiveHandler (*package->getFileSystem (), ""));
	// Kept in a named variable because the table below stores its c_str pointer, which would
	// dangle if the string were a temporary.
	std::string absolute = folder / "secret.txt";
	struct Case
	{
		const char* path;
		int32_t mode;
		// The expected outcome. The write cases matter beside the read cases because opening for
		// writing can create a file at the far end of a link.
		bool opens;
	} cases[] = {
		{"inside.txt", IFileSystem::kReadMode, true},
		{"in-link", IFileSystem::kReadMode, true},
		{"sub/new.txt", IFileSystem::kWriteMode, true},
		{"../secret.txt", IFileSystem::kReadMode, false},
		{"sub/../../secret.txt", IFileSystem::kReadMode, false},
		{"sub/..", IFileSystem::kReadMode, false},
		{absolute.c_str (), IFileSystem::kReadMode, false},
		{"out-link", IFileSystem::kReadMode, false},
		{"out-folder/secret.txt", IFileSystem::kReadMode, false},
		{"out-folder/new.txt", IFileSystem::kWriteMode, false},
		{"dangling", IFileSystem::kWriteMode, false},
		{"", IFileSystem::kReadMode, false},
	};
	// The temporary AutoPtr releases an opened stream at once, so no case holds a file open for
	// the next one.
	for (const Case& c : cases)
		EXPECT_EQ (bool (AutoPtr<IStream> (handler->openStream (c.path, c.mode))), c.opens) << c.path;
	// A refused write must leave no trace: following out-folder would have created new.txt here,
	// and following dangling would have created not-yet.
	EXPECT_FALSE (NativeFileSystem::exists (folder / "new.txt"));
	EXPECT_FALSE (NativeFileSystem::exists (folder / "not-yet"));
	EXPECT_EQ (TestSupport::readFile (folder / "secret.txt"), "outside");

	// "package" locations reach the items of open packages by folder name.
	PackageUrl item ("deep.pkg", "inside.txt");
	// The three steps up from sub lead past deep.pkg and made to the test folder, so this path
	// does point at the existing secret.txt and is refused for leaving the package.
	PackageUrl escape ("deep.pkg", "sub/../../../secret.txt");
	EXPECT_TRUE (AutoPtr<IStream> (GetFileSystem ().openStream (item, IFileSystem::kReadMode)));
	EXPECT_FALSE (AutoPtr<IStream> (GetFileSystem ().openStream (escape, IFileSystem::kReadMode)));
	EXPECT_TRUE (package->close ());
	// The item is still on disk; it is out of reach because closing the package ended the mapping
	// from deep.pkg to its folder.
	EXPECT_FALSE (AutoPtr<IStream> (GetFileSystem ().openStream (item, IFileSystem::kReadMode)));
}
