// Package meta information in "metainfo.xml" and the resources saved and
// loaded with it.

#include "PackageTestSupport.h"

#include "storage/PackageInfo.h"

#include "core/values/Variant.h"
#include "platform/system/DebugServices.h"

#include <gtest/gtest.h>

using namespace PackageTest;
using PlatformFiles::NativeFileSystem;
using TestSupport::TestFolder;

namespace {

// Answers "(none)" both for a missing attribute and for one that has no text form, so a case table
// can hold the expected id as plain text.
std::string idOf (PackageInfo& info)
{
	Variant value;
	String text;
	if (!info.getAttribute (value, "Package:ID") || !value.toString (text))
		return "(none)";
	return TestSupport::utf8 (text);
}

} // namespace

TEST (PackageInfo, LoadFromPackageLocationGivesTheIdAndReportsOnlyMalformedItems)
{
	TestFolder folder;
	{
		AutoPtr<PackageInfo> saved (new PackageInfo);
		saved->setAttribute ("Package:ID", Variant (String ("com.example.device").getObject (), true));
		saved->setAttribute ("Package:Version", Variant (int64_t (3)));
		Url location (fileUrl (folder / "good.pkg"));
		ASSERT_TRUE (saved->saveToPackage (location));
	}
	// The saved item is read as a plain file, and its text is used again below for "plain.pkg".
	std::string xml = TestSupport::readFile (folder / "good.pkg/metainfo.xml");
	EXPECT_NE (xml.find ("MetaInformation"), std::string::npos) << xml;
	EXPECT_NE (xml.find ("com.example.device"), std::string::npos) << xml;

	// Written by hand, this item shows that loading depends on the XML alone and not on what
	// saveToPackage adds.
	NativeFileSystem::createFolder (folder / "written.pkg");
	TestSupport::writeFile (folder / "written.pkg/metainfo.xml",
	                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MetaInformation>\n"
	                        "\t<Attribute id=\"Package:Name\" value=\"Amp\"/>\n"
	                        "\t<Attribute id=\"Package:ID\" value=\"com.example.amp\"/>\n</MetaInformation>\n");
	// A package folder without the item is not an error worth a message: the load answers false
	// and prints nothing.
	NativeFileSystem::createFolder (folder / "empty.pkg");
	NativeFileSystem::createFolder (folder / "broken.pkg");
	TestSupport::writeFile (folder / "broken.pkg/metainfo.xml", "<MetaInformation><unclosed>");
	// Valid meta information, but in a regular file where a package folder is expected. Only the
	// location is wrong, so the load must fail in silence.
	TestSupport::writeFile (folder / "plain.pkg", xml);

	struct Case
	{
		const char* package;
		bool loads;
		const char* id;
		const char* printed;
	} cases[] = {
		{"good.pkg", true, "com.example.device", ""},
		{"written.pkg", true, "com.example.amp", ""},
		{"empty.pkg", false, "(none)", ""},
		{"plain.pkg", false, "(none)", ""},
		{"missing.pkg", false, "(none)", ""},
		{"broken.pkg", false, "(none)", "Failed to load \"metainfo.xml\" from package!\n"},
	};
	for (const Case& c : cases)
	{
		// A new capture for each case, started before the load, keeps the output of one case out
		// of the next.
		DebugCapture capture;
		AutoPtr<PackageInfo> info (new PackageInfo);
		Url location (fileUrl (folder / c.package));
		EXPECT_EQ (info->loadFromPackageLocation (location), c.loads) << c.package;
		// After a failed load the id must still be "(none)", so nothing half read remains in the
		// object.
		EXPECT_EQ (idOf (*info), c.id) << c.package;
		EXPECT_EQ (capture.getText (), c.printed) << c.package;
	}
}

TEST (PackageInfo, SaveToPackageThenLoadKeepsMetaInformationAndStorableResources)
{
	TestFolder folder;
	// The length is given because the text starts with a zero byte, which would otherwise end it
	// at once: 4 single bytes and 8 of " payload" make 12. The 0xff byte is not valid UTF-8, so
	// any treatment as text would show.
	std::string binary ("\0\1\2\xff payload", 12);
	{
		AutoPtr<BytesStorable> first (new BytesStorable (binary));
		AutoPtr<BytesStorable> second (new BytesStorable ("<second/>"));
		AutoPtr<BytesStorable> refusing (new BytesStorable ("never", false));
		AutoPtr<PackageInfo> info (new PackageInfo);
		info->setAttribute ("Package:Name", Variant (String ("Device").getObject (), true));
		info->newResource ("Icon", "icon.bin", first->asUnknown ());
		// A resource without an owner has nothing to save: its path is listed, but neither an item
		// nor the "model" folder is made.
		info->newResource ("Model", "model/none.xml", nullptr);
		info->newResource ("Layout", "layout.xml", second->asUnknown ());
		// Its getFormat answers false, which keeps it from being saved but does not make
		// saveToPackage fail.
		info->newResource ("Refused", "refused.bin", refusing->asUnknown ());
		Url location (fileUrl (folder / "out.pkg"));
		ASSERT_TRUE (info->saveToPackage (location));
	}
	EXPECT_EQ (TestSupport::readFile (folder / "out.pkg/icon.bin"), binary);
	EXPECT_EQ (TestSupport::readFile (folder / "out.pkg/layout.xml"), "<second/>");
	EXPECT_FALSE (NativeFileSystem::exists (folder / "out.pkg/refused.bin"));
	EXPECT_FALSE (NativeFileSystem::exists (folder / "out.pkg/model"));

	AutoPtr<BytesStorable> first (new BytesStorable), second (new BytesStorable);
	// Starts with content because BytesStorable::load clears the bytes first, so even a load from
	// an empty stream would show.
	AutoPtr<BytesStorable> refusing (new BytesStorable ("kept", false));
	AutoPtr<PackageInfo> loaded (new PackageInfo);
	// The resources are added before the load, which then fills their owners from the items at
	// these paths.
	loaded->newResource ("Icon", "icon.bin", first->asUnknown ());
	loaded->newResource ("Layout", "layout.xml", second->asUnknown ());
	loaded->newResource ("Refused", "refused.bin", refusing->asUnknown ());
	Url location (fileUrl (folder / "out.pkg"));
	ASSERT_TRUE (loaded->loadFromPackageLocation (location));
	EXPECT_EQ (first->bytes, binary);
	EXPECT_EQ (second->bytes, "<second/>");
	EXPECT_EQ (refusing->bytes, "kept"); // no item: load not possible, nothing changed
	EXPECT_EQ (refusing->loads, 0);

	// Every resource stands in the meta information, with or without item.
	struct Listed
	{
		const char* id;
		const char* path;
	} listed[] = {
		{"Icon", "icon.bin"}, {"Model", "model/none.xml"}, {"Layout", "layout.xml"}, {"Refused", "refused.bin"}};
	// "Model" was never added to `loaded`, so its path can only have come from the stored meta
	// information.
	for (const Listed& l : listed)
	{
		Variant value;
		String text;
		EXPECT_TRUE (loaded->getAttribute (value, l.id) && value.toString (text)) << l.id;
		EXPECT_EQ (TestSupport::utf8 (text), l.path) << l.id;
	}
	Variant name;
	String nameText;
	EXPECT_TRUE (loaded->getAttribute (name, "Package:Name") && name.toString (nameText));
	EXPECT_EQ (TestSupport::utf8 (nameText), "Device");
}

TEST (PackageInfo, ResourcesAreFoundByIdFirstAddedFirst)
{
	AutoPtr<BytesStorable> a (new BytesStorable), b (new BytesStorable);
	AutoPtr<PackageInfo> info (new PackageInfo);
	// The returned pointer is kept to compare identity: both resources have the same id, and only
	// the address tells them apart.
	PackageResource* first = info->newResource ("Same", "a.bin", a->asUnknown ());
	info->newResource ("Same", "b.bin", b->asUnknown ());
	EXPECT_EQ (info->findResource ("Same"), first);
	// asUnknown takes the same cast through IStorable on each call, so the two pointers can be
	// compared directly.
	EXPECT_EQ (info->getResourceOwner ("Same"), a->asUnknown ());
	EXPECT_EQ (info->findResource ("Other"), nullptr);
	EXPECT_EQ (info->getResourceOwner ("Other"), nullptr);

	IPackageInfo* asInterface = nullptr;
	ASSERT_EQ (info->queryInterface (IPackageInfo::kIID, reinterpret_cast<void**> (&asInterface)), kResultOk);
	// A successful queryInterface adds a reference, which has to be given back here.
	asInterface->release ();
	AutoPtr<PackageInfo> copy (static_cast<PackageInfo*> (info->clone ()));
	EXPECT_EQ (copy->countResources (), 2);
	// The clone holds the same PackageResource object, not a copy of it, so a change made through
	// one is seen through the other.
	EXPECT_EQ (copy->findResource ("Same"), first);
}

TEST (PackageInfo, SaveToPackageAnswersFalseWhenADeferredItemFailsAtClose)
{
	/** Names a format but fails its save, which runs only when the package closes. */
	class FailingStorable: public BytesStorable
	{
	public:
		using BytesStorable::BytesStorable;
		bool save (IStream& stream) override { return false; }
	};
	TestFolder folder;
	AutoPtr<FailingStorable> failing (new FailingStorable ("x"));
	AutoPtr<PackageInfo> info (new PackageInfo);
	// The inherited getFormat answers true by default, so the resource is accepted at first and
	// the failure comes only when its save runs.
	info->newResource ("Broken", "broken.bin", failing->asUnknown ());
	Url location (fileUrl (folder / "failing.pkg"));
	// The result has to include that of closing the package; an answer given after merely adding
	// the items would be true.
	EXPECT_FALSE (info->saveToPackage (location));
	// The failed save must not leave an empty or partial item behind.
	EXPECT_FALSE (NativeFileSystem::exists (folder / "failing.pkg/broken.bin"));
}
