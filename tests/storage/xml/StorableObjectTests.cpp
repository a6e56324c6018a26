/*
 * Exercises saving a StorableObject subclass as XML and loading it into a fresh instance, first
 * over a memory stream through IStorable and then over a file through methods called by name. The
 * small persistent class keeps one number as an attribute of the root element. Both round trips
 * write from one object and read into another, so the number can only arrive by way of the stored
 * bytes.
 */
#include "storage/FileType.h"
#include "storage/StorableObject.h"
#include "storage/Storage.h"
#include "storage/Url.h"
#include "storage/xml/XmlTestSupport.h"

#include "core/object/Message.h"
#include "platform/files/NativeFileSystem.h"

#include <gtest/gtest.h>

using namespace XmlTest;

namespace {

class StoredNote: public StorableObject
{
	DECLARE_CLASS (StoredNote, StorableObject)

public:
	int64_t number = 0;
	bool save (const Storage& storage) const override
	{
		storage.getAttributes ().setAttribute ("number", Variant (number));
		return true;
	}
	bool load (const Storage& storage) override
	{
		Variant value;
		storage.getAttributes ().getAttribute (value, "number");
		number = value.asInt ();
		return true;
	}
	using StorableObject::load;
	using StorableObject::save;
};

// The last argument, not the class name, becomes the root element, so number 12 is stored as an
// element Note with number="12".
DEFINE_CLASS_PERSISTENT (StoredNote, StorableObject, "StoredNote", "Note");

Variant urlValue (Url& url)
{
	return Variant (static_cast<IUrl*> (&url));
}

} // namespace

TEST (StorableObject, SavesUnderItsPersistentNameAndLoadsOnlyThatRoot)
{
	AutoPtr<StoredNote> note (new StoredNote);
	note->number = 12;
	IStorable* storable = nullptr;
	ASSERT_EQ (note->queryInterface (IStorable::kIID, (void**)&storable), kResultOk);
	// The queried reference is counted; AutoPtr takes it over and releases it at the end of the
	// test.
	AutoPtr<IStorable> held (storable);
	FileType type;
	EXPECT_TRUE (storable->getFormat (type));
	EXPECT_EQ (type, XmlArchive::getFileType ());

	AutoPtr<MemoryStreamObject> stream (new MemoryStreamObject);
	ASSERT_TRUE (storable->save (*stream));
	EXPECT_NE (contents (*stream).find ("<Note number=\"12\"/>"), std::string::npos) << contents (*stream);
	stream->seek (0, 0);
	AutoPtr<StoredNote> back (new StoredNote);
	ASSERT_TRUE (static_cast<IStorable*> (back.get ())->load (*stream));
	EXPECT_EQ (back->number, 12);

	// A plain storable object has its class name as root, and does not read a "Note".
	AutoPtr<StorableObject> plain (new StorableObject);
	stream->seek (0, 0);
	EXPECT_FALSE (static_cast<IStorable*> (plain.get ())->load (*stream));
	AutoPtr<MemoryStreamObject> plainStream (new MemoryStreamObject);
	ASSERT_TRUE (static_cast<IStorable*> (plain.get ())->save (*plainStream));
	EXPECT_NE (contents (*plainStream).find ("<StorableObject/>"), std::string::npos);

	AutoPtr<Object> copy (note->clone ());
	EXPECT_TRUE (copy->isClass (StorableObject::classRecord));
}

TEST (StorableObject, ScriptCallsNeedALocationObject)
{
	TestSupport::TestFolder folder;
	std::string path = folder / "note.xml";
	Url url;
	url.setNativePathUTF8 (path.c_str (), IUrl::kFile);
	AutoPtr<StoredNote> note (new StoredNote);
	note->number = 5;

	Variant result;
	// A text path is not a location object. The method is still found, so invokeMethod answers
	// true; the refusal shows only in the result, an integer 0, and in the file that was not
	// created.
	Message byText ("saveToFile", textValue (path.c_str ()));
	ASSERT_TRUE (note->invokeMethod (result, byText));
	EXPECT_TRUE (result.isInt ());
	EXPECT_EQ (result.getInt (), 0);
	EXPECT_FALSE (PlatformFiles::NativeFileSystem::exists (path));

	Message save ("saveToFile", urlValue (url));
	ASSERT_TRUE (note->invokeMethod (result, save));
	EXPECT_EQ (result.getInt (), 1);
	AutoPtr<StoredNote> back (new StoredNote);
	Message load ("loadFromFile", urlValue (url));
	ASSERT_TRUE (back->invokeMethod (result, load));
	EXPECT_EQ (result.getInt (), 1);
	EXPECT_EQ (back->number, 5);

	Url missing;
	// The parent folder does not exist; saving is expected to fail rather than create it.
	std::string missingPath = folder / "missing/note.xml";
	missing.setNativePathUTF8 (missingPath.c_str (), IUrl::kFile);
	EXPECT_FALSE (back->loadFromFile (missing));
	EXPECT_FALSE (back->saveToFile (missing));
}
