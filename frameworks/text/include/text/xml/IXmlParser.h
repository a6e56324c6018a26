#pragma once
// Push parser for XML documents: the program hands in a content handler and
// a byte stream, and the parser calls the handler for every element start and
// end, piece of character data, processing instruction and, in namespace
// mode, namespace declaration.

#include "core/portable/IUnknown.h"
#include "text/streams/IStream.h"
#include "text/strings/IString.h"

#include <cstdint>

class String;
struct IStringDictionary;

/** Implemented by the program. Any nonzero result stops the parse.
    In namespace mode a name in a namespace arrives as the namespace URI, ':'
    and the local name; a name in no namespace as its local name. */
struct IXmlContentHandler: IUnknown
{
	/** The attributes live for this call only: copy what is kept. */
	virtual int32_t startElement (const String& name, IStringDictionary* attributes) = 0;
	virtual int32_t endElement (const String& name) = 0;
	/** count UTF-16 units, not zero-terminated; one text may come in several pieces. */
	virtual int32_t characterData (const uchar* characters, int32_t count) = 0;
	virtual int32_t processingInstruction (const String& target, const String& data) = 0;
	/** Namespace mode only; the prefix is empty for the default namespace,
	    the URI empty when the declaration removes the binding. */
	virtual int32_t startNamespace (const String& prefix, const String& uri) = 0;
	virtual int32_t endNamespace (const String& prefix) = 0;

protected:
	~IXmlContentHandler () = default;
};

struct IXmlParser: IUnknown
{
	/** Not retained; null detaches. */
	virtual void setHandler (IXmlContentHandler* handler) = 0;
	/** Reads and parses the whole stream: 0 when the document was read to its
	    end without error, 1 when it failed or was stopped. One document per parser. */
	virtual tresult parse (IStream* stream) = 0;
	virtual void stop () = 0;
	/** From inside a handler call: the line of the current event, from 1. */
	virtual int32_t getLineNumber () = 0;
	/** From inside a handler call: the byte offset of the current event, or -1. */
	virtual int64_t getByteIndex () = 0;
	virtual const String& getErrorMessage () = 0;
	/** A handler sets its own text this way before it returns nonzero. */
	virtual void setErrorMessage (const String& message) = 0;
	/** True: a failed parse builds no error text. */
	virtual void setNoDefaultErrorText (bool state) = 0;

	static constexpr UID kIID {0xE66FF5B1, 0x99C8, 0x49C2, 0x89, 0x14, 0x6E, 0x79, 0x1E, 0xA5, 0xAE, 0x3C};

protected:
	~IXmlParser () = default;
};
