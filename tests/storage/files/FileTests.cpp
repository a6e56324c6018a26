/*
 * Drives File, TempFile, FileDescriptor and the storable and signal helpers, mostly against real
 * files in a TestFolder, and checks both the disk and the path the object holds afterwards. Script
 * calls go through invokeMethod by way of a small helper; to see which option bits they lead to,
 * one test swaps the global file system for a recorder that touches no disk. Steps inside a test
 * build on each other, since a renamed or moved file is next looked up under its new path. The
 * installed file system and TMPDIR belong to the whole process, so the tests that change them put
 * the former value back at their end.
 */
#include "storage/File.h"
#include "storage/FileDescriptor.h"
#include "storage/FileTypeRegistry.h"
#include "storage/IFileSystem.h"
#include "storage/IStorable.h"
#include "storage/TempFile.h"

#include "storage/files/TestFolder.h"

#include "core/object/Message.h"
#include "platform/system/AtomTable.h"
#include "platform/system/SignalHandler.h"
#include "core/streams/MemoryStreamObject.h"
#include "core/values/Variant.h"
#include "text/streams/IMemoryStream.h"
#include "text/streams/IStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using TestSupport::fromUtf8;
using TestSupport::nativePath;
using TestSupport::nativeUrl;
using TestSupport::TestFolder;
using TestSupport::utf8;

namespace {

/** Records the remove calls made to it; everything else fails. */
class RecordingFileSystem: public IFileSystem
{
public:
	// SetFileSystem hands back the file system that was installed before, and the destructor
	// installs it again. Nested recorders must therefore end in reverse order, as scoped objects
	// do.
	RecordingFileSystem () { previous = SetFileSystem (this); }
	~RecordingFileSystem () { SetFileSystem (previous); }

	// One entry for each remove call, in call order: the kind, a space and the options in decimal,
	// such as "folder 3".
	std::vector<std::string> calls;

	IStream* openStream (IUrl&, int32_t, IUnknown*) override { return nullptr; }
	bool fileExists (IUrl&) override { return false; }
	bool removeFile (IUrl&, int32_t options) override
	{
		calls.push_back ("file " + std::to_string (options));
		return true;
	}
	IFileIterator* newIterator (IUrl&, int32_t) override { return nullptr; }
	bool createFolder (IUrl&) override { return false; }
	bool removeFolder (IUrl&, int32_t options) override
	{
		calls.push_back ("folder " + std::to_string (options));
		return true;
	}
	bool isCaseSensitive () override { return true; }
	bool renameFile (IUrl&, const String&, int32_t) override { return false; }
	bool moveFile (IUrl&, IUrl&, int32_t, IUnknown*) override { return false; }
	bool copyFile (IUrl&, IUrl&, int32_t, IUnknown*) override { return false; }

private:
	IFileSystem* previous;
};

// Invokes a script method by name and returns its result as a number. The -1 given to asInt lies
// outside 0 and 1, the values callers compare with, so it can't pass for either answer. A method
// that invokeMethod refuses is reported as a failure, but the test goes on.
int32_t call (File& file, const char* method, const std::vector<Variant>& args = {})
{
	AutoPtr<Message> message (new Message (CString (method), args.data (), int32_t (args.size ())));
	Variant result;
	EXPECT_TRUE (file.invokeMethod (result, *message));
	return int32_t (result.asInt (-1));
}

} // namespace

// Takes one File through its whole life. Its path goes from a/b.txt to a/x.txt to m.txt, and each
// step needs the one before it to have worked.
TEST (File, CreateRenameMoveCopyAndRemoveInATemporaryFolder)
{
	TestFolder folder;
	// The Url is released at the end of this statement, so the File can't rely on the caller to
	// keep it alive.
	File file (*AutoPtr<Url> (new Url (nativeUrl (folder / "a/b.txt"))));
	EXPECT_FALSE (file.exists ());
	EXPECT_FALSE (file.create ()); // the folder "a" is not there yet
	File sub (*AutoPtr<Url> (new Url (nativeUrl (folder / "a", Url::kFolder))));
	EXPECT_TRUE (sub.create ());
	ASSERT_TRUE (file.create ());
	EXPECT_TRUE (file.exists ());
	TestSupport::writeFile (folder / "a/b.txt", "content");

	EXPECT_TRUE (file.rename (String ("x.txt")));
	EXPECT_EQ (nativePath (file.getPath ()), folder / "a/x.txt");
	EXPECT_EQ (TestSupport::readFile (folder / "a/x.txt"), "content");
	// A failed rename keeps the path: a name with "/" and a name taken by another entry.
	TestSupport::writeFile (folder / "a/taken.txt", "other");
	EXPECT_FALSE (file.rename (String ("../y.txt")));
	EXPECT_FALSE (file.rename (String ("taken.txt")));
	EXPECT_EQ (nativePath (file.getPath ()), folder / "a/x.txt");
	EXPECT_EQ (TestSupport::readFile (folder / "a/taken.txt"), "other");

	Url moved = nativeUrl (folder / "m.txt");
	// moveTo makes the object follow the file to the new path, while copyTo below leaves it at the
	// source.
	EXPECT_TRUE (file.moveTo (moved));
	EXPECT_EQ (nativePath (file.getPath ()), folder / "m.txt");

	// Neither c nor c/d exists yet, so copyTo has to make the parent folders, which create ()
	// above does not do.
	Url copied = nativeUrl (folder / "c/d/copy.txt");
	EXPECT_TRUE (file.copyTo (copied));
	EXPECT_EQ (nativePath (file.getPath ()), folder / "m.txt");
	// Starts at -1 because cmp answers 0 for equal files; a command that never ran must not look
	// like a match.
	int status = -1;
	TestSupport::runCommand ("cmp -s " + TestSupport::shellQuote (folder / "m.txt") + " " +
	                             TestSupport::shellQuote (folder / "c/d/copy.txt"),
	                         &status);
	EXPECT_EQ (status, 0);

	EXPECT_TRUE (file.remove ());
	EXPECT_FALSE (file.exists ());
	// The folder c still holds d/copy.txt, so it goes only when kRemoveContent is given.
	File tree (*AutoPtr<Url> (new Url (nativeUrl (folder / "c", Url::kFolder))));
	EXPECT_FALSE (tree.remove (0)); // not empty
	EXPECT_TRUE (tree.remove (IFileSystem::kRemoveContent));
	EXPECT_FALSE (tree.exists ());
}

// The first argument drives the bit of value 2 and the second the bit of value 1, and an argument
// left out counts as on. For the folder, no arguments give 3, a single 0 gives 1, two zeros give
// 0, and 1 with 0 gives 2. For the plain file the bit of value 1 stays off, so no arguments give
// 2.
TEST (File, ScriptRemoveOptions)
{
	File folder (*AutoPtr<Url> (new Url ("file", "", "f", Url::kFolder)));
	File file (*AutoPtr<Url> (new Url ("file", "", "f.txt", Url::kFile)));
	// From here to the end of the test the removals end up in the recorder, so neither "f" nor
	// "f.txt" has to exist.
	RecordingFileSystem recorder;
	call (folder, "remove");
	call (folder, "remove", {Variant (int32_t (0))});
	call (folder, "remove", {Variant (int32_t (0)), Variant (int32_t (0))});
	call (folder, "remove", {Variant (int32_t (1)), Variant (int32_t (0))});
	call (file, "remove");
	EXPECT_EQ (recorder.calls, (std::vector<std::string> {"folder 3", "folder 1", "folder 0", "folder 2", "file 2"}));
}

TEST (File, ScriptPathAndMethods)
{
	TestFolder folder;
	TestSupport::writeFile (folder / "s.txt", "s");
	File file (*AutoPtr<Url> (new Url (nativeUrl (folder / "s.txt"))));
	EXPECT_EQ (call (file, "exists"), 1);

	// moveTo with a string moves nothing.
	String target = fromUtf8 (folder / "t.txt");
	EXPECT_EQ (call (file, "moveTo", {Variant (target.getObject (), true)}), 0);
	EXPECT_TRUE (file.exists ());
	AutoPtr<Url> destination (new Url (nativeUrl (folder / "t.txt")));
	// The same call with a Url object does move the file, and the File takes over the new path.
	EXPECT_EQ (call (file, "moveTo", {Variant (destination->asUnknown ())}), 1);
	EXPECT_EQ (nativePath (file.getPath ()), folder / "t.txt");
	String name ("u.txt");
	EXPECT_EQ (call (file, "rename", {Variant (name.getObject (), true)}), 1);
	EXPECT_EQ (TestSupport::readFile (folder / "u.txt"), "s");

	Variant path;
	ASSERT_TRUE (file.getProperty (path, CString ("path")));
	void* url = nullptr;
	// A successful queryInterface adds a reference, which the release () below gives back.
	ASSERT_EQ (path.getObject ()->queryInterface (IUrl::kIID, &url), kResultOk);
	// Equal in value yet a different object, so a script that changes the Url it was given leaves
	// the file's own path alone.
	EXPECT_TRUE (static_cast<IUrl*> (url)->isEqualUrl (file.getPath (), true));
	EXPECT_NE (static_cast<IUrl*> (url), static_cast<IUrl*> (&file.getPath ())); // a copy
	static_cast<IUrl*> (url)->release ();

	// A value that holds no Url is accepted too: it empties the path instead of leaving the old
	// one in place.
	EXPECT_TRUE (file.setProperty (CString ("path"), Variant (int32_t (3))));
	EXPECT_TRUE (file.getPath ().isEmpty ());
}

TEST (TempFile, ExistsDuringItsLifeAndHoldsItsContent)
{
	TestFolder folder;
	// Copied into a string, because the text getenv points to may change with the setenv that
	// follows.
	std::string before = ::getenv ("TMPDIR") ? ::getenv ("TMPDIR") : "";
	::setenv ("TMPDIR", folder.getPath ().c_str (), 1);
	// Declared outside the blocks so that the path can still be checked after the TempFile is
	// destroyed.
	std::string kept;
	{
		TempFile file (String ("notes.txt"));
		EXPECT_TRUE (file.exists ());
		kept = nativePath (file.getPath ());
		// rfind with position 0 can match only at the start, which makes this a prefix test. The
		// unique part goes between title and extension, so "notes.txt" becomes "notes-", something
		// more, and ".txt".
		EXPECT_EQ (kept.rfind (folder.getPath () + "/notes-", 0), 0u) << kept;
		EXPECT_TRUE (kept.ends_with (".txt"));
		// Asking for the same name while the first file still exists has to give another path.
		TempFile second (String ("notes.txt"));
		EXPECT_NE (nativePath (second.getPath ()), kept);
	}
	EXPECT_FALSE (PlatformFiles::NativeFileSystem::exists (kept));
	{
		// The slash at the end asks for a folder instead of a file.
		TempFile tempFolder (String ("work/"));
		EXPECT_EQ (tempFolder.getPath ().getType (), Url::kFolder);
		EXPECT_EQ (PlatformFiles::NativeFileSystem::getKind (nativePath (tempFolder.getPath ())),
		           PlatformFiles::NativeFileSystem::Kind::kFolder);
		kept = nativePath (tempFolder.getPath ());
	}
	EXPECT_FALSE (PlatformFiles::NativeFileSystem::exists (kept));
	{
		AutoPtr<Core::IO::MemoryStreamObject> memory (new Core::IO::MemoryStreamObject);
		// 11 is the length of "from memory" without its closing zero.
		memory->write ("from memory", 11);
		TempFile file (*memory, String ("m.bin"));
		EXPECT_EQ (TestSupport::readFile (nativePath (file.getPath ())), "from memory");

		// The content goes on from the first temporary file, through an ordinary file stream, into
		// a second one, so a source that is no memory stream is covered too.
		AutoPtr<IStream> plain (file.openStream (IFileSystem::kReadMode));
		ASSERT_TRUE (plain);
		TempFile copy (*plain, String ("c.bin"));
		EXPECT_EQ (TestSupport::readFile (nativePath (copy.getPath ())), "from memory");

		AutoPtr<IMemoryStream> loaded (loadFileContent (copy.getPath ()));
		ASSERT_TRUE (loaded);
		// The byte count is passed along because the loaded buffer need not end with a zero.
		EXPECT_EQ (std::string (static_cast<const char*> (loaded->getMemoryAddress ()), loaded->getBytesWritten ()),
		           "from memory");
		Url saved = nativeUrl (folder / "saved.bin");
		EXPECT_TRUE (saveBufferToFile (saved, *loaded));
		EXPECT_EQ (TestSupport::readFile (folder / "saved.bin"), "from memory");
	}
	if (before.empty ())
		::unsetenv ("TMPDIR");
	else
		::setenv ("TMPDIR", before.c_str (), 1);
}

// The extension is what follows the last dot, so "a.tar.gz" gives the title "a.tar" and the
// extension "gz". A name whose only dot comes first keeps its whole text as title and still has an
// extension. Without a dot there is a title but no type, and an empty name has neither.
TEST (FileDescriptor, TitleAndTypeComeFromTheName)
{
	struct Case
	{
		const char* name;
		const char* title;
		bool hasTitle;
		bool hasType;
		const char* extension;
	} cases[] = {{"notes.txt", "notes", true, true, "txt"},
	             {".bashrc", ".bashrc", true, true, "bashrc"},
	             {"archive", "archive", true, false, ""},
	             {"a.tar.gz", "a.tar", true, true, "gz"},
	             {"", "", false, false, ""}};
	for (const Case& c : cases)
	{
		FileDescriptor descriptor ((String (c.name)));
		String title;
		EXPECT_EQ (descriptor.getTitle (title), c.hasTitle) << c.name;
		EXPECT_EQ (utf8 (title), c.title) << c.name;
		// Filled with "kept" beforehand to show that a failing getFileType leaves its out
		// parameter untouched.
		FileType type ("kept", "kept", "");
		EXPECT_EQ (descriptor.getFileType (type), c.hasType) << c.name;
		EXPECT_EQ (utf8 (type.getExtension ()), c.hasType ? c.extension : "kept") << c.name;
	}
	// The extension is looked up without regard to case, so "JSON" still finds the MIME type.
	FileDescriptor json ((String ("data.JSON")));
	FileType type;
	EXPECT_TRUE (json.getFileType (type));
	EXPECT_EQ (utf8 (type.getMimeType ()), "application/json");
}

namespace {

class FileSystemListener: public Object
{
public:
	std::string id;
	// Held without a reference, so the object must outlive the check; the test's own url pointer
	// sees to that.
	IUnknown* argument = nullptr;

	void notify (ISubject* subject, IMessage& message) override
	{
		id = message.getID ().str ();
		argument = message.getArg (0).getObject ();
	}
};

} // namespace

// The atom of this name serves as the channel. The checks follow the signal with no message loop
// in between, so the observer has to be called before signalFileSystem returns.
TEST (File, FileSystemSignalsReachTheChannelsObserversAtOnce)
{
	AutoPtr<IUnknown> atom (GetAtomTable ()->getAtom (CString ("Vyr.FileSystem")));
	ASSERT_TRUE (atom);
	void* subject = nullptr;
	ASSERT_EQ (atom->queryInterface (ISubject::kIID, &subject), kResultOk);
	// Takes over the reference that queryInterface added, so no separate release is needed.
	AutoPtr<ISubject> channel (static_cast<ISubject*> (subject));
	AutoPtr<FileSystemListener> listener (new FileSystemListener);
	GetSignalHandler ()->addObserver (channel, listener->asObserver ());
	AutoPtr<Url> url (new Url ("file", "", "x"));
	signalFileSystem (CString ("FileCreated"), url->asUnknown ());
	// Taken off before the checks, so that the channel is not left with an observer that dies with
	// the test.
	GetSignalHandler ()->removeObserver (channel, listener->asObserver ());
	EXPECT_EQ (listener->id, "FileCreated");
	EXPECT_TRUE (isSameObject (listener->argument, url->asUnknown ()));
}

namespace {

/** Saves and loads one line of text. */
class TextStorable: public RefCounted,
					public IStorable
{
public:
	std::string text;

	// Answers for IStorable here and passes other interface ids on to RefCounted.
	tresult queryInterface (UIDRef iid, void** object) override
	{
		QUERY_INTERFACE (IStorable)
		return RefCounted::queryInterface (iid, object);
	}
	DELEGATE_REFCOUNT (RefCounted)

	bool getFormat (FileType& out) override { return false; }
	// A short write counts as a failure, not only an error code.
	bool save (IStream& stream) override
	{
		return stream.write (text.data (), int32_t (text.size ())) == int32_t (text.size ());
	}
	// Makes a single read of at most 64 bytes, which is plenty for the "stored" used below; longer
	// text would be cut there. A count of zero or less empties the text and answers false.
	bool load (IStream& stream) override
	{
		char buffer[64];
		int32_t count = stream.read (buffer, sizeof (buffer));
		text.assign (buffer, count > 0 ? size_t (count) : 0);
		return count > 0;
	}
};

} // namespace

TEST (File, StorablesSaveToAndLoadFromFiles)
{
	TestFolder folder;
	AutoPtr<TextStorable> storable (new TextStorable);
	storable->text = "stored";
	Url url = nativeUrl (folder / "s.txt");
	EXPECT_TRUE (saveStorableToFile (url, *storable));
	AutoPtr<TextStorable> loaded (new TextStorable);
	EXPECT_TRUE (loadStorableFromFile (url, *loaded));
	EXPECT_EQ (loaded->text, "stored");
	// The folder "none" does not exist. Saving does not create it, and loading finds nothing to
	// read.
	Url missing = nativeUrl (folder / "none/s.txt");
	EXPECT_FALSE (saveStorableToFile (missing, *storable));
	EXPECT_FALSE (loadStorableFromFile (missing, *loaded));
}
