#include "xml/XmlParser.h"
#include "entities/CharacterEntities.h"
#include "core/values/Variant.h"

#include <cstring>
#include <new>

namespace Core {
namespace Text {

namespace {

/** UTF-16 units of well-formed UTF-8 (as expat delivers it); out has room
    for length units. A sequence cut short at the end is dropped. */
int32_t toUtf16 (const uint8_t* s, int32_t length, uchar* out)
{
	int32_t i = 0, n = 0;
	while (i < length)
	{
		uint32_t c = s[i];
		if (c < 0x80)
		{
			out[n++] = uchar (c);
			i++;
		}
		else if (c < 0xE0)
		{
			if (i + 2 > length)
				break;
			out[n++] = uchar (((c & 0x1F) << 6) | (s[i + 1] & 0x3F));
			i += 2;
		}
		else if (c < 0xF0)
		{
			if (i + 3 > length)
				break;
			out[n++] = uchar (((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F));
			i += 3;
		}
		else
		{
			if (i + 4 > length)
				break;
			uint32_t v =
				((c & 0x07) << 18) | ((s[i + 1] & 0x3Fu) << 12) | ((s[i + 2] & 0x3Fu) << 6) | (s[i + 3] & 0x3Fu);
			v -= 0x10000;
			out[n++] = uchar (0xD800 + (v >> 10));
			out[n++] = uchar (0xDC00 + (v & 0x3FF));
			i += 4;
		}
	}
	return n;
}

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

XmlParser::XmlParser (bool namespaceAware)
{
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
	XML_UseForeignDTD (parser, XML_TRUE);
	XML_SetParamEntityParsing (parser, XML_PARAM_ENTITY_PARSING_UNLESS_STANDALONE);
	getErrorFormat ();
	CharacterEntities::getBuiltInDeclarations ();
}

XmlParser::~XmlParser ()
{
	if (parser)
		XML_ParserFree (parser);
	if (names)
	{
		for (int32_t i = 0; i < kNameSlots; i++)
			names[i].~NameSlot ();
		memFree (names);
	}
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

tresult XmlParser::parse (IStream* stream)
{
	errorMessage.empty ();
	stopped = false;
	if (parser == nullptr)
		return kResultFalse;
	char buffer[kReadSize];
	for (;;)
	{
		int32_t count = stream ? stream->read (buffer, kReadSize) : 0;
		if (count <= 0)
			break;
		XML_Status status = XML_Parse (parser, buffer, count, XML_FALSE);
		if (stopped)
			return kResultFalse;
		if (status != XML_STATUS_OK)
			return fail ();
	}
	if (stopped)
		return kResultFalse;
	if (XML_Parse (parser, buffer, 0, XML_TRUE) != XML_STATUS_OK)
		return fail ();
	return stopped ? kResultFalse : kResultOk;
}

tresult XmlParser::fail ()
{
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

String XmlParser::makeName (const XML_Char* text)
{
	const int32_t length = int32_t (std::strlen (text));
	if (length >= int32_t (sizeof (NameSlot::bytes)))
		return fromUtf8 (text);
	if (names == nullptr)
	{
		void* block = memAlloc (sizeof (NameSlot) * kNameSlots);
		if (block == nullptr)
			return fromUtf8 (text);
		names = static_cast<NameSlot*> (block);
		for (int32_t i = 0; i < kNameSlots; i++)
			new (&names[i]) NameSlot;
	}
	uint32_t hash = 2166136261u;
	for (int32_t i = 0; i < length; i++)
		hash = (hash ^ uint8_t (text[i])) * 16777619u;
	NameSlot& slot = names[hash % kNameSlots];
	if (slot.length == length && slot.hash == hash && std::memcmp (slot.bytes, text, size_t (length)) == 0)
		return slot.name;
	slot.name = fromUtf8 (text);
	slot.hash = hash;
	slot.length = length;
	std::memcpy (slot.bytes, text, size_t (length));
	return slot.name;
}

// Callbacks ------------------------------------------------------------------

void XMLCALL XmlParser::onStartElement (void* data, const XML_Char* name, const XML_Char** attributes)
{
	auto* self = static_cast<XmlParser*> (data);
	if (!self->active ())
		return;
	StringDictionary& list = self->attributes;
	list.clear ();
	for (const XML_Char** a = attributes; a && a[0]; a += 2)
		list.appendEntry (self->makeName (a[0]), fromUtf8 (a[1]));
	self->check (self->handler->startElement (self->makeName (name), &list));
	list.clear ();
}

void XMLCALL XmlParser::onEndElement (void* data, const XML_Char* name)
{
	auto* self = static_cast<XmlParser*> (data);
	if (self->active ())
		self->check (self->handler->endElement (self->makeName (name)));
}

void XMLCALL XmlParser::onCharacterData (void* data, const XML_Char* text, int length)
{
	auto* self = static_cast<XmlParser*> (data);
	if (!self->active () || length <= 0)
		return;
	// UTF-8 never takes fewer bytes than UTF-16 units.
	const uint32_t needed = uint32_t (length) * sizeof (uchar);
	if (self->units.getSize () < needed && !self->units.resize (needed))
	{
		self->stop ();
		return;
	}
	auto* out = reinterpret_cast<uchar*> (self->units.begin ());
	int32_t count = toUtf16 (reinterpret_cast<const uint8_t*> (text), length, out);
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
	if (entityParser == nullptr)
		return XML_STATUS_ERROR;
	const CString& declarations = CharacterEntities::getBuiltInDeclarations ();
	XML_Status status = XML_Parse (entityParser, declarations.str (), declarations.length (), XML_TRUE);
	XML_ParserFree (entityParser);
	return status;
}

} // namespace Text
} // namespace Core
