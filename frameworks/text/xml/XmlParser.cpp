/*
 * Drives expat over a stream and passes its events to the content handler. The constructor
 * registers the static callbacks with the object as user data; parse() feeds the blocks, and
 * during XML_Parse the callbacks come back into the same object, look at active() and hand the
 * handler's result to check(), where a result other than 0 sets stopped. Element and attribute
 * names live in the slots of names; the address table and the stack of open names point into these
 * slots and compare generations before they use one.
 */
#include "xml/XmlParser.h"
#include "entities/CharacterEntities.h"
#include "textstreams/Utf8Units.h"
#include "core/values/Variant.h"

#include <cstring>
#include <memory>
#include <new>

namespace Core {
namespace Text {

namespace {

String fromUtf8 (const XML_Char* text)
{
	String result;
	if (text && *text)
		result.appendCString (TextEncoding::kUTF8, text, int32_t (std::strlen (text)));
	return result;
}

const String& getErrorFormat ()
{
	static const String format ("An XML Reading Error occured in Line %(1), Column %(2): %(3)");
	return format;
}

} // namespace

// When expat gives no parser, the object stays with parser null: isValid() is then false, and
// parse() and the position getters test for it.
XmlParser::XmlParser (bool namespaceAware)
: namespaces (namespaceAware)
{
	// With ':' as separator expat reports a name as its URI, a colon and the local name: item in
	// the namespace urn:a arrives as urn:a:item. The last colon is the border, since a local name
	// holds none.
	parser = namespaceAware ? XML_ParserCreateNS (nullptr, ':') : XML_ParserCreate (nullptr);
	if (parser == nullptr)
		return;
	XML_SetUserData (parser, this);
	XML_SetElementHandler (parser, onStartElement, onEndElement);
	XML_SetCharacterDataHandler (parser, onCharacterData);
	XML_SetProcessingInstructionHandler (parser, onProcessingInstruction);
	XML_SetExternalEntityRefHandler (parser, onExternalEntity);
	if (namespaceAware)
		XML_SetNamespaceDeclHandler (parser, onStartNamespace, onEndNamespace);
	// Makes expat ask onExternalEntity for a DTD even when the document names none. This takes
	// effect only with parameter entity parsing switched on, so the next call belongs to it; a
	// document declared standalone is left out.
	XML_UseForeignDTD (parser, XML_TRUE);
	XML_SetParamEntityParsing (parser, XML_PARAM_ENTITY_PARSING_UNLESS_STANDALONE);
	getErrorFormat ();
	CharacterEntities::getBuiltInDeclarations ();
}

XmlParser::~XmlParser ()
{
	if (parser)
		XML_ParserFree (parser);
	// The slots were built in raw memory, so their Strings must be destroyed by hand before the
	// block goes. The address entries hold plain pointers and numbers and need no such step.
	if (names)
	{
		for (int32_t i = 0; i < kNameSlots; i++)
			names[i].~NameSlot ();
		memFree (names);
	}
	memFree (addresses);
}

tresult XmlParser::queryInterface (UIDRef iid, void** object)
{
	QUERY_INTERFACE (IXmlParser)
	return RefCounted::queryInterface (iid, object);
}

int32_t XmlParser::getLineNumber ()
{
	return parser ? int32_t (XML_GetCurrentLineNumber (parser)) : 0;
}

int64_t XmlParser::getByteIndex ()
{
	return parser ? int64_t (XML_GetCurrentByteIndex (parser)) : -1;
}

// One object reads one document: expat, openNames and openCount are not set back here. A null
// stream, a failed read and the end of the data look alike and lead to the closing call, where an
// empty document becomes an error.
tresult XmlParser::parse (IStream* stream)
{
	errorMessage.empty ();
	stopped = false;
	if (parser == nullptr)
		return kResultFalse;
	// expat scans an unfinished token again from its start on every call, so
	// a long token fed in small blocks costs time by the square of its
	// length. Blocks that double each time keep the work in step with the
	// document's size.
	char first[kReadSize];
	std::unique_ptr<char[]> grown;
	char* buffer = first;
	int32_t blockSize = kReadSize;
	for (;;)
	{
		int32_t count = stream ? stream->read (buffer, blockSize) : 0;
		if (count <= 0)
			break;
		XML_Status status = XML_Parse (parser, buffer, count, XML_FALSE);
		// A stop by the handler is tested before the status, so it returns without a default error
		// text. expat itself is not halted: it scans the rest of the block while active() keeps
		// the handler quiet.
		if (stopped)
			return kResultFalse;
		if (status != XML_STATUS_OK)
			return fail ();
		// Only a completely filled block leads to a larger one: 8192, 16384 and so on, reaching 16
		// MB after eleven doublings. If memory is short, reading goes on with the present block.
		// The old block may go, because expat copies an unfinished token into its own buffer.
		if (count == blockSize && blockSize < kLargestBlock)
		{
			if (std::unique_ptr<char[]> larger {new (std::nothrow) char[size_t (blockSize) * 2]})
			{
				grown = std::move (larger);
				buffer = grown.get ();
				blockSize *= 2;
			}
		}
	}
	if (stopped)
		return kResultFalse;
	// The empty final block makes expat check that the document is complete. It may still run
	// callbacks, hence the last look at stopped.
	if (XML_Parse (parser, buffer, 0, XML_TRUE) != XML_STATUS_OK)
		return fail ();
	return stopped ? kResultFalse : kResultOk;
}

tresult XmlParser::fail ()
{
	// A message that the handler set during the parse wins over the default text.
	if (errorMessage.isEmpty () && !noDefaultErrorText)
	{
		XML_Error code = XML_GetErrorCode (parser);
		const char* text = code >= 1 && code <= 40 ? XML_ErrorString (code) : nullptr;
		String description (text ? text : "");
		Variant arguments[3];
		arguments[0].setInt (int64_t (XML_GetCurrentLineNumber (parser)));
		arguments[1].setInt (int64_t (XML_GetCurrentColumnNumber (parser)));
		arguments[2].setStringObject (description.getObject (), true);
		errorMessage.appendFormat (getErrorFormat (), arguments, 3);
	}
	return kResultFalse;
}

const String& XmlParser::makeName (const XML_Char* text, NameRef* ref)
{
	// The hash mixes the length with the first and the last eight bytes.
	const int32_t length = int32_t (std::strlen (text));
	// A name of 5 bytes fills only head; one of 12 adds its bytes 8 to 11 as tail; one of 20 takes
	// bytes 12 to 19 and leaves 8 to 11 out. Different names can therefore share a hash, and the
	// bytes are compared as well.
	uint64_t head = 0, tail = 0;
	std::memcpy (&head, text, size_t (length < 8 ? length : 8));
	if (length > 8)
		std::memcpy (&tail, text + (length > 16 ? length - 8 : 8), size_t (length > 16 ? 8 : length - 8));
	uint64_t mixed = (head ^ (tail * 0x9E3779B97F4A7C15ull) ^ uint64_t (length)) * 0xFF51AFD7ED558CCDull;
	const uint32_t hash = uint32_t (mixed >> 32);
	// Names of 52 bytes or more are not cached: ref keeps its null slot, and the String lasts
	// until longName is filled again.
	if (length >= int32_t (sizeof (NameSlot::bytes)))
		return longName = fromUtf8 (text);
	if (names == nullptr)
	{
		void* block = memAlloc (sizeof (NameSlot) * kNameSlots);
		if (block == nullptr)
			return longName = fromUtf8 (text);
		names = static_cast<NameSlot*> (block);
		for (int32_t i = 0; i < kNameSlots; i++)
			new (&names[i]) NameSlot;
	}
	// Four slots in a row can take a name, so a few frequent names that
	// share a hash do not keep replacing each other.
	NameSlot* found = nullptr;
	for (uint32_t probe = 0; probe < kNameWays && !found; probe++)
	{
		// The row wraps around the table: a hash that falls on slot 254 tries 254, 255, 0 and 1.
		NameSlot& candidate = names[(hash + probe) % kNameSlots];
		if (candidate.length == length && candidate.hash == hash &&
		    std::memcmp (candidate.bytes, text, size_t (length)) == 0)
			found = &candidate;
	}
	if (found == nullptr)
	{
		// The victim rotates through the four slots, but a slot still empty (length -1) is
		// preferred, so no name is pushed out while its row has room.
		found = &names[(hash + nextVictim++ % kNameWays) % kNameSlots];
		for (uint32_t probe = 0; probe < kNameWays; probe++)
			if (names[(hash + probe) % kNameSlots].length < 0)
			{
				found = &names[(hash + probe) % kNameSlots];
				break;
			}
	}
	NameSlot& slot = *found;
	// False after a hit. The length is compared first, since a fresh slot's bytes are not yet set.
	// Raising the generation makes the NameRefs to the former name stale.
	if (slot.length != length || slot.hash != hash || std::memcmp (slot.bytes, text, size_t (length)) != 0)
	{
		slot.name = fromUtf8 (text);
		slot.hash = hash;
		slot.length = length;
		slot.generation++;
		std::memcpy (slot.bytes, text, size_t (length));
	}
	if (ref)
		*ref = {&slot, slot.generation};
	return slot.name;
}

const String& XmlParser::makeAttributeName (const XML_Char* text)
{
	if (namespaces)
		return makeName (text);
	if (addresses == nullptr)
	{
		addresses = static_cast<AddressSlot*> (memAlloc (sizeof (AddressSlot) * kNameSlots));
		if (addresses == nullptr)
			return makeName (text);
		for (int32_t i = 0; i < kNameSlots; i++)
			new (&addresses[i]) AddressSlot;
	}
	// Names lie a few bytes apart in expat's pool: the address is mixed
	// before it picks an entry, so that neighbours do not share one.
	const uint64_t mixed = uint64_t (reinterpret_cast<uintptr_t> (text)) * 0x9E3779B97F4A7C15ull;
	// The top eight bits give 0 to 255, just enough for 256 slots; a larger table would need more
	// bits.
	AddressSlot& entry = addresses[(mixed >> 56) % kNameSlots];
	if (entry.address == text && entry.ref.slot && entry.ref.slot->generation == entry.ref.generation)
		return entry.ref.slot->name;
	NameRef ref;
	const String& name = makeName (text, &ref);
	// A name without a slot leaves the entry empty, so its next use goes through makeName again.
	entry.address = ref.slot ? text : nullptr;
	entry.ref = ref;
	return name;
}

void XmlParser::pushOpenName (const NameRef& ref)
{
	// After one missed push the stack no longer matches the nesting, so it is given up for good.
	if (openNamesLost)
		return;
	const uint32_t needed = uint32_t (openCount + 1) * sizeof (NameRef);
	if (openNames.getSize () < needed && !openNames.resize (needed * 2))
	{
		openNamesLost = true;
		return;
	}
	reinterpret_cast<NameRef*> (openNames.begin ())[openCount++] = ref;
}

const String& XmlParser::popOpenName (const XML_Char* text)
{
	if (!openNamesLost && openCount > 0)
	{
		const NameRef ref = reinterpret_cast<NameRef*> (openNames.begin ())[--openCount];
		// The entry is taken off even when its slot has since passed to another name; the name is
		// then made again from expat's text.
		if (ref.slot && ref.slot->generation == ref.generation)
			return ref.slot->name;
	}
	return makeName (text);
}

// Callbacks ------------------------------------------------------------------

void XMLCALL XmlParser::onStartElement (void* data, const XML_Char* name, const XML_Char** attributes)
{
	auto* self = static_cast<XmlParser*> (data);
	// The list of open names follows every element, so that it stays in
	// step with the end tags whatever the handler does.
	NameRef ref;
	// A copy: making the attribute names may reuse the slot it came from.
	String elementName = self->makeName (name, &ref);
	self->pushOpenName (ref);
	if (!self->active ())
		return;
	XmlAttributeList& list = self->attributes;
	list.setPending (attributes);
	self->check (self->handler->startElement (elementName, &list));
	// expat's texts end with this callback, so the list must drop them now. A handler that keeps
	// the list finds it emptied.
	list.reset ();
}

void XMLCALL XmlParser::onEndElement (void* data, const XML_Char* name)
{
	auto* self = static_cast<XmlParser*> (data);
	// Popped before active() is asked, to match the push made for the start tag. No copy is
	// needed, as nothing here makes another name before the handler is called.
	const String& elementName = self->popOpenName (name);
	if (self->active ())
		self->check (self->handler->endElement (elementName));
}

void XMLCALL XmlParser::onCharacterData (void* data, const XML_Char* text, int length)
{
	auto* self = static_cast<XmlParser*> (data);
	if (!self->active () || length <= 0)
		return;
	// UTF-8 never takes fewer bytes than UTF-16 units.
	if (self->unitCapacity < length)
	{
		if (!self->units.resize (uint32_t (length) * sizeof (uchar)))
		{
			self->stop ();
			return;
		}
		self->unitCapacity = length;
		// The units are overwritten by the next text, so a handler must copy what it keeps. expat
		// may also deliver one run of text in several calls.
		self->unitData = reinterpret_cast<uchar*> (self->units.begin ());
	}
	uchar* out = self->unitData;
	int32_t count = utf8ToUtf16 (reinterpret_cast<const uint8_t*> (text), length, out);
	self->check (self->handler->characterData (out, count));
}

void XMLCALL XmlParser::onProcessingInstruction (void* data, const XML_Char* target, const XML_Char* text)
{
	auto* self = static_cast<XmlParser*> (data);
	if (self->active ())
		self->check (self->handler->processingInstruction (fromUtf8 (target), fromUtf8 (text)));
}

void XMLCALL XmlParser::onStartNamespace (void* data, const XML_Char* prefix, const XML_Char* uri)
{
	auto* self = static_cast<XmlParser*> (data);
	// expat passes a null prefix for the default namespace and a null URI when it is undeclared;
	// fromUtf8 turns both into empty Strings.
	if (self->active ())
		self->check (self->handler->startNamespace (fromUtf8 (prefix), fromUtf8 (uri)));
}

void XMLCALL XmlParser::onEndNamespace (void* data, const XML_Char* prefix)
{
	auto* self = static_cast<XmlParser*> (data);
	if (self->active ())
		self->check (self->handler->endNamespace (fromUtf8 (prefix)));
}

int XMLCALL XmlParser::onExternalEntity (XML_Parser parser, const XML_Char* context, const XML_Char*, const XML_Char*,
                                         const XML_Char*)
{
	// Whatever the entity names, the built-in declarations are read in its
	// place: no file or network resource is ever opened.
	XML_Parser entityParser = XML_ExternalEntityParserCreate (parser, context, nullptr);
	// XML_STATUS_ERROR is 0, which tells expat that the entity failed and ends the outer parse
	// with an error.
	if (entityParser == nullptr)
		return XML_STATUS_ERROR;
	const CString& declarations = CharacterEntities::getBuiltInDeclarations ();
	XML_Status status = XML_Parse (entityParser, declarations.str (), declarations.length (), XML_TRUE);
	XML_ParserFree (entityParser);
	return status;
}

} // namespace Text
} // namespace Core
