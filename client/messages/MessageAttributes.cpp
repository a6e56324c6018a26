/*
 * Turns a message, held as a list of attributes, into the payload of a network event and back. The
 * event's type code alone selects the form: JSON or UBJSON, each plain or compressed. Writing goes
 * from the attributes through an archive into a memory stream, then through the thread's
 * MessageCoder if compressed, and ends in a MessageEvent that owns the bytes its record points to.
 * Reading runs the same path backwards and leaves an empty list when the payload cannot be used.
 * The source and target ids travel in the record's fields a and b, outside the payload.
 */
#include "client/MessageAttributes.h"

#include "DeviceNumbers.h"
#include "client/MessageCoder.h"

#include "core/streams/MemoryStreamObject.h"
#include "core/portable/DebugOutput.h"
#include "core/portable/RefCounted.h"
#include "storage/AttributeQueue.h"
#include "storage/JsonArchive.h"
#include "storage/UBJsonArchive.h"

#include <utility>

DEFINE_CLASS (MessageAttributes, Attributes, "MessageAttributes");

namespace {

using Core::IO::MemoryStream;
using Core::IO::MemoryStreamObject;

// Independent of isCompressed: the compressed binary code satisfies both tests and the plain JSON
// code neither. An unknown code also fails both and would pass for plain JSON, so deserialize
// rules it out first.
bool isBinary (uint32_t code)
{
	return code == BinaryJsonMessageEvent::kType || code == CompressedBinaryJsonMessageEvent::kType;
}

bool isCompressed (uint32_t code)
{
	return code == CompressedJsonMessageEvent::kType || code == CompressedBinaryJsonMessageEvent::kType;
}

/** An integer variant as it is, a float cut toward zero, anything else 0. */
uint32_t endpointField (const Variant& value)
{
	// Only the low 32 bits are kept. An id such as 0x80000001, which deserialize stores as a
	// negative int32_t, comes back here as the same bits; -1 becomes 0xFFFFFFFF.
	return uint32_t (deviceInteger (value));
}

/** Passes the reader's events on to the archive's tree builder, handing the
    key of each value over as 8-bit text where it is plain ASCII: the builder
    stores such a key as it is, instead of converting every new key through
    the text encoder (a Synchronize carries thousands of distinct ones).
    Other keys, and the keys of objects and arrays, pass unchanged. */
class AsciiKeyHandler: public RefCounted,
					   public IAttributeHandler
{
public:
	// The builder is only referenced, so it must outlive the handler.
	explicit AsciiKeyHandler (IAttributeHandler& builder)
	: builder (builder)
	{}

	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, IAttributeHandler> (this, iid, object);
	}
	DELEGATE_REFCOUNT (RefCounted)

	bool startObject (const String& key) override { return builder.startObject (key); }
	bool endObject (const String& key) override { return builder.endObject (key); }
	bool startArray (const String& key) override { return builder.startArray (key); }
	bool endArray (const String& key) override { return builder.endArray (key); }
	bool setValue (const char* key, const Variant& value) override { return builder.setValue (key, value); }
	bool setValue (const String& key, const Variant& value) override
	{
		char text[kShortKey];
		// The char array selects the 8-bit overload of the builder; a key that asciiOf refuses
		// takes the String overload.
		return asciiOf (key, text) ? builder.setValue (text, value) : builder.setValue (key, value);
	}

private:
	static constexpr int32_t kShortKey = 64;
	IAttributeHandler& builder;

	/** The key as 8-bit text when it is shorter than kShortKey and plain ASCII. */
	static bool asciiOf (const String& key, char (&text)[kShortKey])
	{
		int32_t length = key.length ();
		// The longest key that passes has 63 characters: with its terminator it fills the 64 units
		// exactly.
		if (length >= kShortKey)
			return false;
		uchar units[kShortKey];
		if (!key.toUTF16 (units, length + 1))
			return false;
		for (int32_t i = 0; i < length; i++)
		{
			// A zero inside the key would end the 8-bit text early and store the value under a
			// shortened name.
			if (units[i] == 0 || units[i] >= 0x80)
				return false;
			text[i] = char (units[i]);
		}
		text[length] = 0;
		return true;
	}
};

/** A JSON or UBJSON archive whose reader hands keys over through AsciiKeyHandler. */
template<class Base>
class MessageArchive: public Base
{
public:
	explicit MessageArchive (IStream* stream)
	: Base (stream)
	{
		// The same flag that serialize sets on its writers, so both directions treat typed objects
		// alike.
		this->setFlags (JsonArchive::kTypedObjects);
	}

protected:
	tresult parse (IAttributeHandler& handler) override
	{
		// Lives on the stack for this one parse, so the reader must not hold on to it afterwards.
		AsciiKeyHandler keys (handler);
		return Base::parse (keys);
	}
};

/** Reads one document; a document that does not parse leaves the list empty,
    not holding the part read before the fault (a truncated message would
    otherwise pass for a whole one). */
bool readArchive (IStream& stream, bool binary, Attributes& attributes)
{
	bool read = false;
	if (binary)
	{
		MessageArchive<UBJsonArchive> archive (&stream);
		read = archive.readAttributes (CString (), attributes);
	}
	else
	{
		MessageArchive<JsonArchive> archive (&stream);
		read = archive.readAttributes (CString (), attributes);
	}
	if (!read)
		attributes.removeAll ();
	return read;
}

/** The bytes of an event, read in place. */
class ByteView: public RefCounted,
				public IStream
{
public:
	// The const is cast away only to suit the stream's constructor; write refuses all data, so the
	// event's bytes are not changed through this view. They must stay valid as long as it is used.
	ByteView (const uint8_t* data, uint32_t length)
	: stream (const_cast<uint8_t*> (data), length)
	{}

	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, IStream> (this, iid, object);
	}
	DELEGATE_REFCOUNT (RefCounted)

	int32_t read (void* buffer, int32_t size) override { return stream.read (buffer, size); }
	int32_t write (const void*, int32_t) override { return -1; }
	int64_t tell () override { return stream.getPosition (); }
	bool isSeekable () override { return true; }
	int64_t seek (int64_t position, int32_t mode) override { return stream.seek (position, mode); }

private:
	MemoryStream stream;
};

} // namespace

//------------------------------------------------------------------------------------------------

MessageEvent::MessageEvent ()
{
	record = {};
	record.type = JsonMessageEvent::kType;
	// The size of the event structure, not of the payload, which is counted in length.
	record.size = sizeof (JsonMessageEvent);
}

void MessageEvent::takeBytes (MemoryStream& stream)
{
	// The record points into bytes, so its data is valid only until the next takeBytes or clear,
	// or until the event is destroyed.
	bytes.takeOver (stream);
	record.data = static_cast<const uint8_t*> (bytes.getBuffer ().getAddress ());
	record.length = uint32_t (bytes.getSize ());
}

void MessageEvent::clear ()
{
	MemoryStream empty;
	// Taking over an empty stream gives up the old buffer; the record is reset with it so that it
	// does not point to released memory.
	bytes.takeOver (empty);
	record.data = nullptr;
	record.length = 0;
}

//------------------------------------------------------------------------------------------------

MessageAttributes::MessageAttributes (const char* id)
{
	if (id)
		setId (id);
}

MessageAttributes::MessageAttributes (const BlobEvent& event)
{
	deserialize (event);
}

MessageAttributes::MessageAttributes (const MessageAttributes& other)
: Attributes (other),
  sourceId (other.sourceId),
  targetId (other.targetId),
  cachedId (other.cachedId)
{}

MessageAttributes::~MessageAttributes () = default;

tresult MessageAttributes::queryInterface (UIDRef iid, void** object)
{
	if (iid == IMessage::kIID)
	{
		*object = static_cast<IMessage*> (this);
		retain ();
		return kResultOk;
	}
	return Attributes::queryInterface (iid, object);
}

Object* MessageAttributes::clone () const
{
	return new MessageAttributes (*this);
}

void MessageAttributes::setId (const char* id)
{
	// Attribute and cache are written together, because getId does not look at the attribute while
	// the cache is filled.
	setCString ("id", id);
	cachedId = id;
}

MutableCString& MessageAttributes::getId ()
{
	// A received message has its id only as an attribute, so the first call converts and caches
	// it. Without an id the cache stays empty and the next call looks again.
	if (cachedId.isEmpty ())
	{
		Variant value;
		if (getAttribute (value, "id"))
		{
			String text;
			value.toString (text);
			cachedId = MutableCString (text, TextEncoding::kASCII);
		}
	}
	return cachedId;
}

const CString& MessageAttributes::getID () const
{
	return const_cast<MessageAttributes*> (this)->getId ();
}

const Variant& MessageAttributes::getArg (int32_t index) const
{
	// Every index other than 0 gives the target, not just 1.
	return index == 0 ? sourceId : targetId;
}

String MessageAttributes::getUrl () const
{
	String url;
	getString ("url", url);
	return url;
}

void MessageAttributes::setUrl (const String& url)
{
	setAttribute ("url", Variant (url.getObject (), true));
}

String MessageAttributes::getSource () const
{
	String source;
	getString ("src", source);
	return source;
}

void MessageAttributes::setSource (const String& source)
{
	setAttribute ("src", Variant (source.getObject (), true));
}

void MessageAttributes::addFile (const String& name, const String& title, int64_t size, bool isFolder)
{
	AutoPtr<Attributes> entry (new Attributes);
	entry->setAttribute ("name", Variant (String (name).getObject (), true));
	if (!title.isEmpty ())
		entry->setAttribute ("title", Variant (String (title).getObject (), true));
	// A size of 0 is left out; getFile reads a missing size as 0 again.
	if (size != 0)
		entry->setAttribute ("size", Variant (size));
	if (isFolder)
		entry->setAttribute ("dir", Variant (int32_t (1)));
	// Entries queue up under one name: after two calls "files" holds two entries, and getFile
	// returns the first.
	queueAttribute ("files", Variant (static_cast<IAttributeList*> (entry.get ()), true), IAttributeList::kShare);
}

bool MessageAttributes::getFile (FileEntry& entry) const
{
	// "files" may hold a single object or a queue; the queue is tried only when there is no single
	// object.
	auto* file = static_cast<Attributes*> (getObjectOfClass ("files", Attributes::classRecord));
	if (file == nullptr)
		if (AttributeQueue* queue = getQueue ("files"); queue && queue->count () > 0)
		{
			Object* first = queue->at (0);
			// A queue item may wrap the entry in its value; the wrapped object is then preferred
			// to the item. The class is checked before the cast, as the content may come from a
			// message.
			if (auto* item = queue->getItem (0); item && item->getValue ().isObject ())
				first = Object::fromUnknown (item->getValue ().getObject ());
			if (first && first->canCast (Attributes::classRecord))
				file = static_cast<Attributes*> (first);
		}
	if (file == nullptr)
		return false;
	file->getString ("name", entry.name);
	file->getString ("title", entry.title);
	Variant size;
	file->getAttribute (size, "size");
	// The size may arrive as a floating value: 1024.0 gives 1024.
	entry.size = deviceInteger (size);
	entry.isFolder = file->getIntValue ("dir") != 0;
	return true;
}

void MessageAttributes::serialize (MessageEvent& event, uint32_t code) const
{
	event.record.a = endpointField (sourceId);
	event.record.b = endpointField (targetId);
	event.record.type = code;

	AutoPtr<MemoryStreamObject> text (new MemoryStreamObject (MemoryStream::kDefaultGrowthStep));
	auto& self = const_cast<MessageAttributes&> (*this);
	if (isBinary (code))
	{
		UBJsonArchive archive (text);
		archive.setFlags (JsonArchive::kTypedObjects);
		archive.writeAttributes (CString (), self);
	}
	else
	{
		JsonArchive archive (text);
		archive.setFlags (JsonArchive::kCompact | JsonArchive::kTypedObjects);
		archive.writeAttributes (CString (), self);
	}

	event.clear ();
	if (!isCompressed (code))
	{
		event.takeBytes (text->getStream ());
		return;
	}
	AutoPtr<MemoryStreamObject> packed (new MemoryStreamObject (MemoryStream::kDefaultGrowthStep));
	MemoryStream& source = text->getStream ();
	// Without a compressor nothing is written to packed; the event then has length 0, which
	// deserialize reads as an empty message.
	MessageCoder::forThisThread ().compress (*packed, source.getBuffer ().getAddress (), uint32_t (source.getSize ()));
	event.takeBytes (packed->getStream ());
}

void MessageAttributes::deserialize (const BlobEvent& event)
{
	sourceId = Variant (int32_t (event.a));
	targetId = Variant (int32_t (event.b));
	// Emptied before the event is checked, so an unusable event leaves the ids set and no
	// attributes of an earlier message.
	removeAll ();

	uint32_t code = event.type;
	bool known = code == JsonMessageEvent::kType || code == BinaryJsonMessageEvent::kType || isCompressed (code);
	if (!known || event.data == nullptr || event.length == 0)
		return;
	if (!isCompressed (code))
	{
		AutoPtr<ByteView> view (new ByteView (event.data, event.length));
		readArchive (*view, isBinary (code), *this);
		return;
	}
	MessageCoder& coder = MessageCoder::forThisThread ();
	AutoPtr<MemoryStreamObject> expanded = coder.takeBuffer ();
	// Expansion stops at the limit, so a small message cannot fill the memory. Damaged data is not
	// reported as such here; it shows when readArchive fails to parse the result.
	if (coder.expand (*expanded, event.data, event.length, kMaxExpandedSize))
	{
		// Expanding leaves the position behind the last byte written; reading has to start at the
		// first.
		expanded->seek (0, IStream::kSeekSet);
		readArchive (*expanded, isBinary (code), *this);
	}
	else
		DebugOutput::warning ("a compressed message expands beyond %u bytes; dropped\n", kMaxExpandedSize);
	// Handed back on success and failure alike, so the next message on this thread can reuse the
	// memory; the coder empties it, or lets it go when it has grown too large.
	coder.keepBuffer (std::move (expanded));
}

void MessageAttributes::writeJson (IStream& stream)
{
	JsonArchive archive (&stream);
	archive.setFlags (JsonArchive::kCompact);
	archive.writeAttributes (CString (), *this);
	// Rewound so that the caller can read the text at once.
	stream.seek (0, IStream::kSeekSet);
}

bool MessageAttributes::readJson (IStream& stream)
{
	JsonArchive archive (&stream);
	// Unlike readArchive, this removes nothing when parsing fails, so the result must be checked
	// before the attributes are used.
	return archive.readAttributes (CString (), *this);
}

MessageAttributes* MessageAttributes::fromMessage (IUnknown* unknown)
{
	if (unknown == nullptr)
		return nullptr;
	Object* object = Object::fromUnknown (unknown);
	// The class test must come first, since static_cast checks nothing itself; an object of
	// another class gives null.
	return object && object->canCast (MessageAttributes::classRecord) ? static_cast<MessageAttributes*> (object)
	                                                                  : nullptr;
}
