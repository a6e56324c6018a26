/*
 * Pins the table of framework identifiers: its length, the spelling and position of its entries,
 * and the sharing of their text with the constant string pool. The first test walks the table next
 * to a literal list, so an entry that is added, moved or respelled has to change in both places.
 * The second compares addresses instead of characters, to prove that an identifier and its copies
 * point into the pool.
 */
#include "core/object/FrameworkIds.h"
#include "text/strings/StringExports.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST (FrameworkIds, AllIdsExistWithTheirTextsInBuildOrder)
{
	// The list as the class library's interface with its outside frameworks
	// spells it, in build order.
	static const char* const expected[] = {
		"activate",
		"deactivate",
		"changed",
		"propertyChanged",
		"destroyed",
		"Resolver",
		"Class:DocGroup",
		"book",
		"part",
		"article",
		"chapter",
		"reference",
		"refentry",
		"refmeta",
		"refentrytitle",
		"refnamediv",
		"refname",
		"refsect1",
		"html",
		"head",
		"body",
		"title",
		"meta",
		"style",
		"en",
		"de",
		"fr",
		"es",
		"it",
		"pt",
		"ja",
		"zh",
		"en-US",
		"de-DE",
		"neutral",
		"DisplayName",
		"SecurityAccessData",
		"Vyr.ErrorHandler",
		"CrashReported",
		"LowMemoryWarning",
		"openFile",
		"Vyr.Locales",
		"InputLanguageChanged",
		"ApplicationLanguageChanged",
		"~main",
		"Vyr.FileSystem",
		"ReleaseFile",
		"FileCreated",
		"FileRemoved",
		"FileMoved",
		"FileChanged",
		"formatVersion",
		"compressed",
		"compressionLevel",
		"basicencrypted",
		"xteaencrypted",
		"aesencrypted",
		"externalkey",
		"reservedblocksize",
		"threadsafe",
		"failOnInvalid",
		"detailedProgressEnabled",
		"Vyr.PackageHandler",
		"PackagesChanged",
		"PackageMounted",
		"PackageUnmounted",
		"RescanPackages",
		"Package:",
		"Package:ID",
		"Package:ShortID",
		"Package:Name",
		"Package:LocalizedName",
		"Package:Copyright",
		"Package:Vendor",
		"Package:Description",
		"Package:LocalizedDescription",
		"Package:Version",
		"Package:Website",
		"Package:Executable",
		"Package:Icon",
		"Package:IconSet",
		"package.iconset",
		"Package:ExternalKeyRequired",
		"Class:ID",
		"Class:Name",
		"Class:Revision",
		"Class:Category",
		"Class:SubCategory",
		"Class:Vendor",
		"Class:Folder",
		"Class:LocalizedName",
		"Class:LocalizedSubCategory",
		"Class:LocalizedDescription",
		"OSName",
		"OSVersion",
		"DeviceModel",
		"DeviceIdentifier",
		"CPUSpeed",
		"CPUSpeedMHz",
		"CPUIdentifier",
		"CPUModel",
		"PhysicalRAMSize",
		"DiskModel",
		"DiskSerialNumber",
		"VolumeSerialNumber",
		"SystemFolderFSID",
		"MACAddress",
		"EthernetAdapter",
		"EthernetAdapterList",
		"Vyr.SystemInformation",
		"ContentLocationChanged",
		"DeploymentLocationChanged",
		"Class:MetaClassID",
		"Class:AltClassID",
		"Class:ComponentClassID",
		"Class:ImageResource",
		"Class:TextResource",
		"Native",
		"Script",
		"Core",
		"servicePriority",
		"CoreCodeLoader",
		"Vyr.PlugIns",
		"ClassCategoryChanged",
		"RescanPlugIns",
		"ResetBlacklist",
		"ResetBlacklistDone",
		"application/javascript",
		"application/lua",
		"gcThreshold",
		"stubsEnabled",
		"stringsEnabled",
		"logMallocs",
		"scriptAdded",
		"scriptRemoved",
		"scriptChanged",
		"application",
		"extensions",
		"authpolicy",
	};
	constexpr int32_t kCount = int32_t (sizeof (expected) / sizeof (expected[0]));
	// A second guard on the list itself: dropping or adding a line here stops the build until this
	// number is changed too.
	static_assert (kCount == 139);
	// This must be a fatal check, since the loop below indexes the table up to kCount and would
	// read past its end if the table were shorter.
	ASSERT_EQ (FrameworkIds::getCount (), kCount);
	// The entries are pointers to the string objects, so each text is reached through all[i]->str
	// ().
	const CString* const* all = FrameworkIds::getAll ();
	for (int32_t i = 0; i < kCount; i++)
		EXPECT_STREQ (all[i]->str (), expected[i]) << "id " << i;

	// The count goes by the first eight characters, colon included. The bare "Package:" entry
	// therefore counts as one of the 15, while "PackagesChanged" and "PackageMounted" do not.
	int packageKeys = 0;
	for (int32_t i = 0; i < kCount; i++)
		if (std::strncmp (all[i]->str (), "Package:", 8) == 0)
			packageKeys++;
	EXPECT_EQ (packageKeys, 15); // "package.iconset" is no package description key
	// The loop sees positions only. These two lines tie named constants to their texts, which
	// would catch a name bound to the wrong entry.
	EXPECT_STREQ (FrameworkIds::kChanged.str (), "changed");
	EXPECT_STREQ (FrameworkIds::kMainStringTable.str (), "~main");
}

TEST (FrameworkIds, IdsShareThePooledConstantText)
{
	const CString* pooled = GetConstantCString ("changed");
	ASSERT_NE (pooled, nullptr);
	// EXPECT_EQ on two char pointers compares the addresses, unlike EXPECT_STREQ above. Equal text
	// stored in a second place would fail here.
	EXPECT_EQ (FrameworkIds::kChanged.str (), pooled->str ());
	// Copying the string must hand on the same pointer and not duplicate the characters.
	CString copy (FrameworkIds::kChanged);
	EXPECT_EQ (copy.str (), pooled->str ());
}
