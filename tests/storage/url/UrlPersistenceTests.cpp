/*
 * These tests save URLs and file type filters into an attribute list and load them back. A Storage
 * wraps the list, and JSON text serves as the readable form, so a test can check the exact output
 * or feed in incomplete data. The filter test works on the list directly.
 */
#include "storage/Attributes.h"
#include "storage/BoxedFileType.h"
#include "storage/FileTypeFilter.h"
#include "storage/JsonArchive.h"
#include "storage/Storage.h"
#include "storage/Url.h"
#include "storage/UrlWithTitle.h"

#include "storage/StorageTestSupport.h"
#include "storage/files/TestFolder.h"

#include "core/values/Variant.h"

#include <gtest/gtest.h>

using TestSupport::utf8;

namespace {

std::string text (const Url& url)
{
	String out;
	url.getUrl (out, true);
	return utf8 (out);
}

// Goes from object to attribute list to compact JSON, so the result also shows the order in which
// the object wrote its attributes.
std::string saved (const Object& object)
{
	AutoPtr<Attributes> list (new Attributes);
	Storage storage (*list);
	EXPECT_TRUE (object.save (storage));
	return StorageTest::json (*list, JsonArchive::kCompact);
}

// The reverse of saved: the JSON fills a list and a new T loads itself from it. T needs a default
// constructor, and the caller gets the only reference kept here.
template<class T>
AutoPtr<T> loaded (const std::string& json)
{
	AutoPtr<Attributes> list (new Attributes);
	EXPECT_TRUE (StorageTest::read (json, *list));
	AutoPtr<T> object (new T);
	Storage storage (*list);
	EXPECT_TRUE (object->load (storage));
	return object;
}

} // namespace

TEST (UrlPersistence, TypeAndTextWithParametersRoundTrip)
{
	Url url;
	// The path ends in "/" before its parameters, so the type is detected as a folder and saved as
	// 2.
	url.setUrl (String ("file:///a/b/?k=x%20y"), Url::kDetectType);
	std::string json = saved (url);
	EXPECT_EQ (json, "{\"type\": 2,\"url\": \"file:///a/b/?k=x%20y\"}");
	EXPECT_TRUE (loaded<Url> (json)->isEqualUrl (url, true));

	// A missing type reads as 0: the folder's trailing "/" still makes it a folder.
	AutoPtr<Url> folder = loaded<Url> ("{\"url\": \"file:///d/\"}");
	EXPECT_EQ (folder->getType (), Url::kFolder);
	EXPECT_EQ (text (*folder), "file:///d/");
	// A fractional type is cut to a whole number: 1.9 becomes 1, a file.
	EXPECT_EQ (loaded<Url> ("{\"type\": 1.9,\"url\": \"file:///f\"}")->getType (), Url::kFile);
	EXPECT_TRUE (loaded<Url> ("{}")->isEmpty ());
}

TEST (UrlPersistence, TitleComesFirstAndAMissingTitleStays)
{
	Url url;
	url.setUrl (String ("file:///t.txt"), Url::kDetectType);
	UrlWithTitle titled (url, String ("Notes"));
	std::string json = saved (titled);
	EXPECT_EQ (json, "{\"title\": \"Notes\",\"type\": 1,\"url\": \"file:///t.txt\"}");
	EXPECT_EQ (utf8 (loaded<UrlWithTitle> (json)->getTitle ()), "Notes");

	AutoPtr<Attributes> list (new Attributes);
	ASSERT_TRUE (StorageTest::read ("{\"url\": \"file:///u\"}", *list));
	Storage storage (*list);
	// This loads into an object that already has a title. The data has none, so "Notes" stays
	// while the URL is replaced.
	titled.load (storage);
	EXPECT_EQ (utf8 (titled.getTitle ()), "Notes");
	EXPECT_EQ (text (titled), "file:///u");
}

TEST (UrlPersistence, ArchivesMakeUrlsFromTypedObjects)
{
	AutoPtr<Attributes> list (new Attributes);
	ASSERT_TRUE (StorageTest::read ("{\"where\": {\"type\": 1,\"url\": \"file:///x.txt\",\"__typeid\": \"Url\"}}",
	                                *list, JsonArchive::kTypedObjects));
	// The "__typeid" entry makes the reader build a real Url in place of a nested list. Asking by
	// class record makes the cast below valid.
	Object* object = list->getObjectOfClass ("where", Url::classRecord);
	ASSERT_NE (object, nullptr);
	EXPECT_EQ (text (*static_cast<Url*> (object)), "file:///x.txt");
}

TEST (FileTypeFilter, SavesAndLoadsItsTypesAsQueuedBoxes)
{
	AutoPtr<FileTypeFilter> filter (new FileTypeFilter);
	filter->addFileType (FileType ("Text", "txt", "text/plain"));
	filter->addFileType (FileType ("", "xml", ""));
	AutoPtr<Attributes> list (new Attributes);
	// This entry must be gone after saving, which shows that the filter clears the list first.
	list->setAttribute ("old", Variant (int64_t (1)));
	Storage storage (*list);
	ASSERT_TRUE (filter->save (storage));
	EXPECT_FALSE (list->contains ("old"));
	// A plain number is queued behind the two boxes. Loading must skip it, so the copy still has
	// two types, in their old order.
	list->queueAttribute ("", Variant (int64_t (7)), IAttributeList::kBorrow);

	AutoPtr<FileTypeFilter> copy (new FileTypeFilter);
	ASSERT_TRUE (copy->load (storage));
	ASSERT_EQ (copy->countFileTypes (), 2);
	EXPECT_EQ (utf8 (copy->getFileType (0).getMimeType ()), "text/plain");
	EXPECT_EQ (utf8 (copy->getFileType (1).getExtension ()), "xml");
}
