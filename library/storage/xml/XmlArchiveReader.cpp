/*
 * Rebuilds an attribute tree from parser callbacks, keeping a stack with one frame per open
 * element. startElement pushes a frame and collects the element's values; endElement pops it and
 * hands the finished object or value to the frame below, so inner objects are complete before
 * outer ones load. Root and List frames share the list of the frame beneath them, so their content
 * lands directly there. While the condition says skip, elements and text are ignored.
 */
#include "xml/XmlArchiveReader.h"

#include "core/object/BaseRuntime.h"
#include "core/streams/MemoryStreamObject.h"
#include "storage/Archive.h"
#include "storage/Attributes.h"
#include "storage/Storage.h"
#include "storage/XmlArchive.h"

#include "text/dictionaries/IStringDictionary.h"

namespace {

const String kIdAttribute ("x:id");
const String kListName ("List");
const String kDataName ("Data");
const String kAttributesName ("Attributes");
constexpr uchar kMarker = 0xFFF9;

} // namespace

XmlArchiveReader::XmlArchiveReader (Archive& archive, const CString& rootName, Attributes& root)
: XmlContentParser (false),
  archive (archive),
  rootName (rootName.str ())
{
	setSilent ((archive.getFlags () & XmlArchive::kSilent) != 0);
	// drop releases the list of each frame, so the caller's root needs a reference of its own
	// here.
	root.retain ();
	frames.reserve (16);
	frames.push_back (Frame {kRootHolder, &root, String (), MutableCString ()});
}

XmlArchiveReader::~XmlArchiveReader ()
{
	// A parse that stops early leaves frames open; their lists are released here.
	while (!frames.empty ())
	{
		drop (frames.back ());
		frames.pop_back ();
	}
}

void XmlArchiveReader::drop (Frame& frame)
{
	if (frame.list)
		frame.list->release ();
	frame.list = nullptr;
}

Attributes& XmlArchiveReader::listOf (Frame& frame)
{
	if (frame.list == nullptr)
		frame.list = new Attributes;
	return *frame.list;
}

void XmlArchiveReader::readValues (Attributes& list, IStringDictionary* attributes)
{
	if (attributes == nullptr)
		return;
	int32_t count = attributes->countEntries ();
	for (int32_t i = 0; i < count; i++)
	{
		const String& name = attributes->getKeyAt (i);
		if (name == kIdAttribute)
			continue;
		const String& text = attributes->getValueAt (i);
		Variant value;
		if (text.length () > 0 && text.charAt (0) == kMarker)
		{
			String rest (text.subString (1));
			value = Variant (rest.getObject (), true);
		}
		else
			value.fromString (text);
		list.setAttribute (MutableCString (name, TextEncoding::kASCII), value, IAttributeList::kClone);
	}
}

void XmlArchiveReader::push (Kind kind, Attributes* list, const String& name, IStringDictionary* attributes)
{
	Frame frame {kind, list, name, MutableCString ()};
	if (list)
		list->retain ();
	if (attributes)
		frame.key = MutableCString (attributes->lookupValue (kIdAttribute), TextEncoding::kASCII);
	frames.push_back (frame);
}

int32_t XmlArchiveReader::startElement (const String& name, IStringDictionary* attributes)
{
	if (condition.skip)
		return 0;
	// Deeper trees are refused: they could not be written or released again
	// without running out of stack.
	if (int32_t (frames.size ()) > XmlArchive::kMaxDepth)
		return 1;

	// top refers into the vector and may dangle once push grows it, so nothing below uses it after
	// a push.
	Frame& top = frames.back ();
	if (top.kind == kRootHolder)
	{
		if (name != rootName)
			return 1;
		push (kRootElement, top.list, name, nullptr);
		readValues (*frames.back ().list, attributes);
		return 0;
	}
	if (name == kListName)
	{
		Attributes& parentList = listOf (top);
		// The List frame adds only a key: a Data child then queues its value under that key in the
		// parent's list.
		push (kListElement, &parentList, name, attributes);
		return 0;
	}
	AutoPtr<Attributes> own (new Attributes);
	push (kObjectElement, own, name, attributes);
	readValues (*own, attributes);
	return 0;
}

void XmlArchiveReader::finishObject (Frame& frame, Frame& parent)
{
	Attributes& parentList = listOf (parent);
	const bool inList = parent.kind == kListElement;
	const CString& queueKey = inList ? static_cast<const CString&> (parent.key) : CString ();

	if (frame.name == kDataName)
	{
		Variant value;
		if (frame.list)
			frame.list->getAttribute (value, "value");
		parentList.queueAttribute (queueKey, value, IAttributeList::kBorrow);
		return;
	}

	Object* object = nullptr;
	if (frame.name == kAttributesName)
	{
		object = frame.list;
		frame.list = nullptr; // its reference passes to the parent list
	}
	else
	{
		MutableCString className (frame.name, TextEncoding::kASCII);
		const ClassRecord* record = BaseRuntime::instance ().getClassRegistry ().findClass (className.str ());
		// An unknown class drops this element alone; reading goes on.
		if (record == nullptr)
			return;
		object = record->createInstance ();
		if (object == nullptr)
			return;
		if (!object->load (Storage (listOf (frame), &archive)))
		{
			object->release ();
			return;
		}
	}
	if (object == nullptr)
		return;

	// kTakeReference passes the reference held here to the parent list, so the object is not
	// released afterwards.
	Variant value (object->asUnknown ());
	// Inside a List the element's own key is ignored and order counts; a keyless object elsewhere
	// joins the queue under the empty key.
	if (inList || frame.key.isEmpty ())
		parentList.queueAttribute (queueKey, value, IAttributeList::kTakeReference);
	else
		parentList.setAttribute (frame.key, value, IAttributeList::kTakeReference);
}

int32_t XmlArchiveReader::endElement (const String& name)
{
	if (condition.skip)
		return 0;
	// An end whose start was skipped by a condition finds no frame of its own.
	if (frames.size () < 2)
		return 0;
	// Frame has no destructor that releases its list, so this copy carries the reference from the
	// pop until drop. finishObject clears the list when it gives that reference away.
	Frame frame = frames.back ();
	frames.pop_back ();
	if (frame.kind == kObjectElement)
		finishObject (frame, frames.back ());
	drop (frame);
	return 0;
}

int32_t XmlArchiveReader::characterData (const uchar* characters, int32_t count)
{
	if (condition.skip || (archive.getFlags () & XmlArchive::kCharacterData) == 0 || count <= 0)
		return 0;
	Attributes& list = listOf (frames.back ());
	// Text may arrive in pieces; the first creates the stream and later ones append to it. When
	// something other than a stream holds the key, the text is ignored.
	Variant current;
	IStream* stream = nullptr;
	if (list.getAttribute (current, XmlArchive::kCDataKey) && current.getObject ())
		current.getObject ()->queryInterface (IStream::kIID, reinterpret_cast<void**> (&stream));
	else if (!list.contains (XmlArchive::kCDataKey))
	{
		auto* created = new Core::IO::MemoryStreamObject (8192);
		list.setAttribute (XmlArchive::kCDataKey, Variant (static_cast<IStream*> (created)),
		                   IAttributeList::kTakeReference);
		stream = created;
		// The list took the creation reference and target releases one, so a second is needed.
		stream->retain ();
	}
	if (stream == nullptr)
		return 0;
	AutoPtr<IStream> target (stream);
	if (archive.getFlags () & XmlArchive::kCharacterDataUtf8)
	{
		String text;
		text.appendChars (characters, count);
		MutableCString bytes (text, TextEncoding::kUTF8);
		if (bytes.length () > 0)
			target->write (bytes.str (), bytes.length ());
	}
	else
		target->write (characters, count * int32_t (sizeof (uchar)));
	return 0;
}

int32_t XmlArchiveReader::processingInstruction (const String& target, const String& data)
{
	// Evaluated even while skipping, since otherwise no later instruction could end the skip.
	evaluateCondition (condition, target, data);
	return 0;
}
