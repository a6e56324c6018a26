#include "storage/FileType.h"
#include "storage/FileTypeRegistry.h"

#include "support/AsciiText.h"

#include <gtest/gtest.h>

using TestSupport::ascii;

TEST (FileType, KindsAreEqualWhenTheirExtensionsAreEqualIgnoringCase)
{
	EXPECT_EQ (FileType ("", "XML", "text/xml"), FileType ("", "xml", "application/other"));
	EXPECT_NE (FileType ("", "xml", "text/xml"), FileType ("", "xsd", "text/xml"));
}

TEST (FileType, ValidityCountsExtensionMimeTypeAndMacTypeOnly)
{
	EXPECT_FALSE (FileType ("Only a description", "", "").isValid ());
	EXPECT_FALSE (FileType ("", "", "", 0, 0x41424344).isValid ());
	EXPECT_TRUE (FileType ("", "", "", 0x54455854).isValid ());
	EXPECT_TRUE (FileType ("", "txt", "").isValid ());
	EXPECT_TRUE (FileType ("", "", "text/plain").isValid ());

	FileType type ("d", "e", "m", 1, 2);
	type.clear ();
	EXPECT_FALSE (type.isValid ());
	EXPECT_TRUE (type.getDescription ().isEmpty ());
	EXPECT_EQ (type.getMacCreator (), 0u);
}

TEST (FileType, TextKindsByMimeTypeCaseSensitivelyOrByTheJsonExtension)
{
	struct Case
	{
		const char* extension;
		const char* mimeType;
		bool text;
	} cases[] = {
		{"txt", "text/plain", true},
		{"atom", "application/atom+xml", true},
		{"jsonld", "application/ld+json", true},
		{"x", "application/XML+XML", false},
		{"x", "Text/plain", false},
		{"JSON", "application/XML+XML", true},
		{"bin", "application/octet-stream", false},
		{"", "", false},
	};
	for (const Case& c : cases)
		EXPECT_EQ (FileType ("", c.extension, c.mimeType).isText (), c.text) << c.extension << " " << c.mimeType;
	EXPECT_TRUE (FileType ("", "", "text/x").isTextMimeType ());
	EXPECT_FALSE (FileType ("", "", "application/json").isTextMimeType ());
}

TEST (FileTypeRegistry, AnswersTheBuiltInTypesById)
{
	struct Case
	{
		int32_t id;
		const char* extension;
		const char* mimeType;
	} cases[] = {
		{2, "xml", "text/xml"},           {3, "html", "text/html"},          {4, "rtf", "text/rtf"},
		{12, "json", "application/json"}, {13, "ubj", "application/ubjson"},
	};
	for (const Case& c : cases)
	{
		const FileType& type = FileType::getFileType (c.id);
		EXPECT_EQ (ascii (type.getExtension ()), c.extension);
		EXPECT_EQ (ascii (type.getMimeType ()), c.mimeType);
	}
	EXPECT_FALSE (FileType::getFileType (99).isValid ()) << "an unknown id gives an empty type, never null";
	EXPECT_FALSE (FileType::getFileType (-1).isValid ());
}

TEST (FileTypeRegistry, FindsTypesByExtensionIgnoringCase)
{
	FileTypeRegistry& registry = getFileTypeRegistry ();
	const FileType* json = registry.findByExtension ("JSON");
	ASSERT_NE (json, nullptr);
	EXPECT_EQ (ascii (json->getMimeType ()), "application/json");
	EXPECT_EQ (registry.findByExtension ("unknownext"), nullptr);
	EXPECT_EQ (registry.findByExtension (""), nullptr);
}

TEST (FileTypeRegistry, RegistersTheApplicationsOwnTypesOnceByExtension)
{
	FileTypeRegistry& registry = getFileTypeRegistry ();
	EXPECT_TRUE (registry.registerFileType (FileType ("Venue", "zvenue", "application/x-zelt-venue")));
	EXPECT_FALSE (registry.registerFileType (FileType ("Other", "ZVENUE", "application/other")));
	EXPECT_FALSE (registry.registerFileType (FileType ("No extension", "", "application/x")));
	EXPECT_FALSE (registry.registerFileType (FileType ("Not JSON", "json", "application/x")));

	const FileType* venue = registry.findByExtension ("ZVenue");
	ASSERT_NE (venue, nullptr);
	EXPECT_EQ (ascii (venue->getDescription ()), "Venue");
	EXPECT_EQ (ascii (FileType::getFileType (12).getMimeType ()), "application/json");
}
