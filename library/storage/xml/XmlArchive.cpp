/*
 * Stores an attribute tree as an XML document and reads it back. Writing walks the tree
 * recursively: plain values become XML attributes of their element, objects become child elements
 * through their own save, and queues become lists of items. Reading is left to XmlArchiveReader,
 * so element names, the x:id key and the text marker must agree between the two. The static
 * helpers wrap an archive around a stream or file, or keep text as a stream under the character
 * data key.
 */
#include "storage/XmlArchive.h"
#include "storage/AttributeQueue.h"
#include "storage/Attributes.h"
#include "storage/FileType.h"
#include "storage/IFileSystem.h"
#include "storage/Storage.h"

#include "files/FileReplacement.h"
#include "xml/XmlArchiveReader.h"

#include "core/streams/MemoryStreamObject.h"
#include "text/dictionaries/DictionaryExports.h"
#include "text/streams/IMemoryStream.h"
#include "text/xml/XmlExports.h"

const CString XmlArchive::kIdentifier ("Vyr.XmlArchive");
// Fixed for good: settings files carry it, and readers may compare it.
const CString XmlArchive::kNamespaceUri ("urn:zelt-control:xml-archive:1");
const CString XmlArchive::kCDataKey ("CDATA");

namespace {

// Must equal the reader's constant: textOf puts this unit in front of a text and readValues strips
// it.
constexpr uchar kMarker = 0xFFF9;

/** Writes an attribute tree through the text framework's XML writer. */
class TreeWriter
{
public:
	TreeWriter (XmlArchive& archive, IXmlWriter& writer)
	: archive (archive),
	  writer (writer)
	{}

	bool element (const String& elementName, const CString& key, const Attributes& list);

private:
	XmlArchive& archive;
	IXmlWriter& writer;

	bool object (const CString& key, IUnknown* unknown);
	bool queue (const CString& key, const AttributeQueue& items);
	/** Whether one more element level stays within what the reader takes. */
	bool canNest () { return writer.getIndentLevel () < XmlArchive::kMaxDepth; }
	bool characterData (IUnknown* unknown);
};

/** The text of a plain value, with the marker in front where the reader
    would otherwise take a string for a number of another text, or would
    strip a marker that belongs to the string. */
String textOf (const Variant& value)
{
	String text;
	value.toString (text);
	if (!value.isString () || text.isEmpty ())
		return text;
	// A string that already starts with the marker gets a second one, because the reader strips
	// exactly one.
	bool mark = text.charAt (0) == kMarker;
	if (!mark)
	{
		// The string is parsed the way the reader will parse it. If "007" reads as the number 7,
		// it would come back as "7", so it is marked; "7" itself prints the same again and stays
		// unmarked, returning as a number whose text is unchanged.
		Variant parsed;
		parsed.fromString (text);
		if (parsed.isNumeric ())
		{
			String again;
			parsed.toString (again);
			mark = again != text;
		}
	}
	if (!mark)
		return text;
	const uchar marker[] = {kMarker, 0};
	String marked (marker);
	marked.append (text);
	return marked;
}

/** Whether the key can stand as an XML attribute name: a letter or "_",
    then letters, digits, ".", "-" or "_". Any other key would make a
    document that no reader takes, or one whose value is lost: "x:id" is the
    element's own key, and another prefix is an undeclared namespace to a
    namespace-aware reader. The one name with a colon is the archive's own
    declaration "xmlns:x", read back from a document. */
bool isAttributeName (const CString& key)
{
	if (key == "xmlns:x")
		return true;
	const char* c = key.str ();
	auto isStart = [] (char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_'; };
	if (!isStart (*c))
		return false;
	for (c++; *c; c++)
		if (!isStart (*c) && !(*c >= '0' && *c <= '9') && *c != '.' && *c != '-')
			return false;
	return true;
}

// Writes one element with its content and recurses through object and queue. The first pass
// collects plain values, since XML needs all attributes in the start tag; the second writes the
// objects as children. A failure leaves the document unfinished and travels up to writeAttributes.
bool TreeWriter::element (const String& elementName, const CString& key, const Attributes& list)
{
	AutoPtr<IStringDictionary> dictionary (CreateStringDictionary ());
	if (!dictionary)
		return false;
	bool declared = false;
	if ((archive.getFlags () & XmlArchive::kDeclareNamespace) && writer.getIndentLevel () == 0)
	{
		dictionary->appendEntry (String ("xmlns:x"), String (XmlArchive::kNamespaceUri.str ()));
		declared = true;
	}
	if (!key.isEmpty ())
		dictionary->appendEntry (String ("x:id"), String (key.str ()));

	int32_t objects = 0;
	const int32_t count = list.countAttributes ();
	for (int32_t i = 0; i < count; i++)
	{
		Attribute* attribute = list.getAttributeAt (i);
		const Variant& value = attribute->getValue ();
		if (value.isObject ())
		{
			objects++;
			continue;
		}
		// "x:id" is the element's key and never a value; a declaration read
		// back from a document is written once.
		const CString& name = attribute->getName ();
		if (declared && name == "xmlns:x")
			continue;
		if (!isAttributeName (name))
			return false;
		if (!dictionary->appendEntry (String (attribute->getName ().str ()), textOf (value)))
			return false;
	}

	// An empty element is complete with startElement; any other needs the endElement below. The
	// count includes character data that the flags may leave out, so an opened element can end up
	// without children.
	const bool empty = objects == 0;
	if (!canNest () || writer.startElement (elementName, dictionary, empty) != kResultOk)
		return false;
	if (empty)
		return true;

	for (int32_t i = 0; i < list.countAttributes (); i++)
	{
		Attribute* attribute = list.getAttributeAt (i);
		// A copy keeps the object alive while it saves itself.
		Variant value (attribute->getValue ());
		if (!value.isObject ())
			continue;
		IUnknown* unknown = value.getObject ();
		bool ok = true;
		// The order matters: a queue is written as a list even under the character data key. A
		// null object under another key matches no branch and is skipped without failing.
		if (AttributeQueue* items = unknownCast<AttributeQueue> (unknown))
			ok = queue (attribute->getName (), *items);
		else if (attribute->getName () == XmlArchive::kCDataKey)
			ok = (archive.getFlags () & XmlArchive::kCharacterData) == 0 || characterData (unknown);
		else if (unknown)
			ok = object (attribute->getName (), unknown);
		if (!ok)
			return false;
	}
	return writer.endElement (elementName) == kResultOk;
}

bool TreeWriter::characterData (IUnknown* unknown)
{
	if (unknown == nullptr)
		return false;
	AutoPtr<IStream> stream;
	{
		IStream* found = nullptr;
		if (unknown->queryInterface (IStream::kIID, reinterpret_cast<void**> (&found)) != kResultOk || !found)
			return false;
		stream = found;
	}
	if (stream->isSeekable ())
		stream->seek (0, IStream::kSeekSet);
	// The reader uses the same flag to store UTF-8 bytes instead of 16-bit units, so saving and
	// loading need equal flags for an object to see the same kind of data.
	uint32_t encoding = (archive.getFlags () & XmlArchive::kCharacterDataUtf8) ? TextEncoding::kUTF8 : 0;
	return writer.writeCData (stream, encoding) == kResultOk;
}

bool TreeWriter::object (const CString& key, IUnknown* unknown)
{
	Object* target = Object::fromUnknown (unknown);
	if (target == nullptr)
		return false;
	// A plain attribute list needs no class: the reader recognises the name and turns the
	// element's own list into the value.
	if (target->isClass (Attributes::classRecord))
		return element (String ("Attributes"), key, *static_cast<Attributes*> (target));
	// The object saves into a temporary list, which then becomes its element. The element name is
	// the persistent class name, by which the reader looks up the class to create.
	AutoPtr<Attributes> members (new Attributes);
	if (!target->save (Storage (*members, &archive)))
		return false;
	return element (String (target->getClassRecord ().getPersistentName ()), key, *members);
}

bool TreeWriter::queue (const CString& key, const AttributeQueue& items)
{
	// An empty queue leaves no trace, so after loading the attribute is absent rather than an
	// empty list.
	if (items.isEmpty ())
		return true;
	const String listName ("List");
	// Under the key "items", the values 1 and 2 become a List element with that x:id holding two
	// Data elements. Without a key there is no List: the items stand directly in the current
	// element, and the reader queues them under the empty key.
	if (!key.isEmpty ())
	{
		AutoPtr<IStringDictionary> dictionary (CreateStringDictionary ());
		if (!dictionary || !dictionary->appendEntry (String ("x:id"), String (key.str ())))
			return false;
		if (!canNest () || writer.startElement (listName, dictionary, false) != kResultOk)
			return false;
	}
	for (int32_t i = 0; i < items.count (); i++)
	{
		Attribute* item = items.getItem (i);
		if (item == nullptr)
			return false;
		Variant value (item->getValue ());
		if (value.isObject ())
		{
			if (value.getObject () == nullptr || !object (CString (), value.getObject ()))
				return false;
			continue;
		}
		AutoPtr<IStringDictionary> dictionary (CreateStringDictionary ());
		if (!dictionary || !dictionary->appendEntry (String ("value"), textOf (value)))
			return false;
		if (!canNest () || writer.startElement (String ("Data"), dictionary, true) != kResultOk)
			return false;
	}
	if (!key.isEmpty ())
		return writer.endElement (listName) == kResultOk;
	return true;
}

} // namespace

XmlArchive::XmlArchive (IStream* stream, Object* context, const char* type)
: Archive (stream, context, type)
{}

bool XmlArchive::writeAttributes (const CString& name, Attributes& attributes)
{
	if (getStream () == nullptr)
		return false;
	AutoPtr<IXmlWriter> writer (CreateXmlWriter ());
	if (!writer)
		return false;
	if (writer->beginDocument (getStream (), TextEncoding::kUTF8) != kResultOk)
		return false;
	TreeWriter tree (*this, *writer);
	bool written = tree.element (String (name.str ()), CString (), attributes);
	// The document is ended even when the tree failed; success needs both results.
	tresult ended = writer->endDocument ();
	return written && ended == kResultOk;
}

bool XmlArchive::readAttributes (const CString& name, Attributes& attributes)
{
	if (getStream () == nullptr)
		return false;
	bool parsed;
	{
		AutoPtr<XmlArchiveReader> reader (new XmlArchiveReader (*this, name, attributes));
		parsed = reader->parse (getStream ());
	}
	// With kIgnoreParseErrors a broken document counts as read, and attributes keeps whatever
	// arrived before the error.
	return parsed || (flags & kIgnoreParseErrors) != 0;
}

const FileType& XmlArchive::getFileType ()
{
	return FileType::getFileType (FileType::kXml);
}

void XmlArchive::setCDataText (Attributes& attributes, const String& text)
{
	AutoPtr<Core::IO::MemoryStreamObject> stream (new Core::IO::MemoryStreamObject);
	int32_t length = text.length ();
	if (length > 0)
	{
		// toUTF16 gets room for a terminating zero, which is not stored: a text of length 3 takes
		// four units here and writes three.
		uchar* units = static_cast<uchar*> (Core::memAlloc (uint32_t (length + 1) * sizeof (uchar)));
		if (units)
		{
			text.toUTF16 (units, length + 1);
			stream->write (units, length * int32_t (sizeof (uchar)));
			Core::memFree (units);
		}
	}
	stream->seek (0, IStream::kSeekSet);
	attributes.setAttribute (kCDataKey, Variant (static_cast<IStream*> (stream.get ())), IAttributeList::kShare);
}

bool XmlArchive::getCDataText (String& out, Attributes& attributes)
{
	out.empty ();
	Variant value;
	if (!attributes.getAttribute (value, kCDataKey) || value.getObject () == nullptr)
		return false;
	IMemoryStream* memory = nullptr;
	if (value.getObject ()->queryInterface (IMemoryStream::kIID, reinterpret_cast<void**> (&memory)) != kResultOk ||
	    memory == nullptr)
		return false;
	AutoPtr<IMemoryStream> held (memory);
	// Reads the memory as 16-bit units, the form setCDataText writes and the reader stores without
	// kCharacterDataUtf8. The size counts bytes, so 6 bytes give 3 units.
	const auto* units = static_cast<const uchar*> (memory->getMemoryAddress ());
	int32_t count = int32_t (memory->getBytesWritten () / sizeof (uchar));
	if (units && count > 0)
		out.appendChars (units, count);
	return true;
}

bool XmlArchive::saveObjectToStream (const Object& object, IStream& stream, uint32_t flags)
{
	// Saving and loading pass the same persistent class name to the archive; the two have to stay
	// in step.
	XmlArchive archive (&stream);
	archive.setFlags (flags);
	return archive.saveObject (object.getClassRecord ().getPersistentName (), object);
}

bool XmlArchive::loadObjectFromStream (Object& object, IStream& stream, uint32_t flags)
{
	XmlArchive archive (&stream);
	archive.setFlags (flags);
	return archive.loadObject (object.getClassRecord ().getPersistentName (), object);
}

bool XmlArchive::saveObjectToFile (const Object& object, IUrl& location, uint32_t flags)
{
	return FileReplacement::replace (GetFileSystem (), location,
	                                 [&] (IStream& stream) { return saveObjectToStream (object, stream, flags); });
}

bool XmlArchive::loadObjectFromFile (Object& object, IUrl& location, uint32_t flags)
{
	AutoPtr<IStream> stream (GetFileSystem ().openStream (location, IFileSystem::kReadMode));
	if (!stream)
		return false;
	return loadObjectFromStream (object, *stream, flags);
}
