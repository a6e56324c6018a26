/*
 * Pins down how file types are compared, judged valid, recognised as text, looked up and stored.
 * The extension is the key throughout: it decides equality, finds a type in the registry and
 * blocks a second registration, each time ignoring case. The registry tests cover the built-in ids
 * first and then a type added at run time. The last test takes the boxed form through save, load
 * and assignment from script values.
 */
#include "storage/Attributes.h"
#include "storage/BoxedFileType.h"
#include "storage/FileType.h"
#include "storage/FileTypeRegistry.h"
#include "storage/Storage.h"

#include "support/AsciiText.h"

#include <gtest/gtest.h>

using TestSupport::ascii;

namespace {

// The returned Variant outlives the local s, so the text object must not depend on s alone to stay
// alive.
Variant textValue (const char* text)
{
	String s (text);
	return Variant (s.getObject (), true);
}

} // namespace

TEST (FileType, KindsAreEqualWhenTheirExtensionsAreEqualIgnoringCase)
{
	// The MIME types differ here and the types are still equal. The next line has the same MIME
	// type twice, and the extensions alone make the types unequal.
	EXPECT_EQ (FileType ("", "XML", "text/xml"), FileType ("", "xml", "application/other"));
	EXPECT_NE (FileType ("", "xml", "text/xml"), FileType ("", "xsd", "text/xml"));
}

TEST (FileType, ValidityCountsExtensionMimeTypeAndMacTypeOnly)
{
	EXPECT_FALSE (FileType ("Only a description", "", "").isValid ());
	// The fourth argument is the Mac type and the fifth the creator. A creator alone identifies no
	// file type, whereas the Mac type alone does, as the next line shows.
	EXPECT_FALSE (FileType ("", "", "", 0, 0x41424344).isValid ());
	EXPECT_TRUE (FileType ("", "", "", 0x54455854).isValid ());
	EXPECT_TRUE (FileType ("", "txt", "").isValid ());
	EXPECT_TRUE (FileType ("", "", "text/plain").isValid ());

	FileType type ("d", "e", "m", 1, 2);
	type.clear ();
	EXPECT_FALSE (type.isValid ());
	// isValid() does not look at the description or the creator, so whether clear() reset them has
	// to be checked separately.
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
	// Two rows carry application/XML+XML, which fails the case-sensitive MIME test. Extension "x"
	// therefore gives false, while "JSON" gives true because the extension is compared ignoring
	// case.
	for (const Case& c : cases)
		EXPECT_EQ (FileType ("", c.extension, c.mimeType).isText (), c.text) << c.extension << " " << c.mimeType;
	EXPECT_TRUE (FileType ("", "", "text/x").isTextMimeType ());
	// isTextMimeType() ignores the extension, so application/json does not count as text here. A
	// JSON type passes isText() through its extension.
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
	// A negative id gives the same invalid type as an unknown positive one, so callers can pass an
	// id unchecked and ask isValid() afterwards.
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
	// The type stays in the registry after this test, so its extension must be one that no other
	// test registers or expects to be absent.
	EXPECT_TRUE (registry.registerFileType (FileType ("Venue", "zvenue", "application/x-zelt-venue")));
	// Three refusals follow: an extension already taken in another case, an empty one that could
	// never be looked up, and one that belongs to a built-in type.
	EXPECT_FALSE (registry.registerFileType (FileType ("Other", "ZVENUE", "application/other")));
	EXPECT_FALSE (registry.registerFileType (FileType ("No extension", "", "application/x")));
	EXPECT_FALSE (registry.registerFileType (FileType ("Not JSON", "json", "application/x")));

	const FileType* venue = registry.findByExtension ("ZVenue");
	ASSERT_NE (venue, nullptr);
	// The first registration wins: the refused "Other" has not replaced the description.
	EXPECT_EQ (ascii (venue->getDescription ()), "Venue");
	EXPECT_EQ (ascii (FileType::getFileType (12).getMimeType ()), "application/json");
}

TEST (BoxedFileType, SavesOnlyWhatIsSetAndTakesScriptValues)
{
	AutoPtr<Boxed::FileType> boxed (new Boxed::FileType (FileType ("Text", "txt", "", 0x54455854)));
	AutoPtr<Attributes> stored (new Attributes);
	ASSERT_TRUE (boxed->save (Storage (*stored)));
	// The empty MIME type and the zero creator are left out on saving, so a missing key stands for
	// an unset field.
	EXPECT_FALSE (stored->contains ("mimeType"));
	EXPECT_FALSE (stored->contains ("macCreator"));
	EXPECT_EQ (stored->getIntValue ("macType"), 0x54455854);
	stored->setAttribute ("macCreator", Variant (7.9));
	AutoPtr<Boxed::FileType> loaded (new Boxed::FileType);
	ASSERT_TRUE (loaded->load (Storage (*stored)));
	EXPECT_EQ (ascii (loaded->getValue ().getDescription ()), "Text");
	EXPECT_EQ (loaded->getValue ().getMacCreator (), 7u) << "a real is truncated";
	// loaded now has creator 7 and boxed has 0, yet they are equal, since the creator takes no
	// part in the comparison.
	EXPECT_TRUE (loaded->equals (*boxed));

	String description;
	EXPECT_TRUE (boxed->toString (description));
	EXPECT_EQ (ascii (description), "Text");
	// The argument is the table size and the result lies from 0 to size - 1. Size 0 has no such
	// range and gives 0.
	EXPECT_EQ (boxed->getHashCode (0), 0);
	EXPECT_LT (boxed->getHashCode (7), 7);
	EXPECT_GE (boxed->getHashCode (7), 0);

	AutoPtr<Attributes> script (new Attributes);
	script->setAttribute ("extension", textValue ("xml"));
	// Script objects spell this property "mimetype" in lower case, unlike the "mimeType" key that
	// save() uses.
	script->setAttribute ("mimetype", textValue ("text/xml"));
	loaded->assign (Variant (script->asUnknown ()));
	EXPECT_EQ (ascii (loaded->getValue ().getExtension ()), "xml");
	EXPECT_EQ (ascii (loaded->getValue ().getMimeType ()), "text/xml");
	EXPECT_EQ (ascii (loaded->getValue ().getDescription ()), "") << "a property the object lacks gives the empty text";
	EXPECT_EQ (loaded->getValue ().getMacType (), 0x54455854u) << "the codes are not touched";
	// A plain text is taken as the extension. The number assigned further down is neither a text
	// nor an object with properties, and leaves the extension empty.
	loaded->assign (textValue ("json"));
	EXPECT_EQ (ascii (loaded->getValue ().getExtension ()), "json");
	loaded->assign (Variant (int64_t (3)));
	EXPECT_TRUE (loaded->getValue ().getExtension ().isEmpty ());
}
