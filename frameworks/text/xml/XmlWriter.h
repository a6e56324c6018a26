#pragma once
// The XML writer: a markup writer with the XML entity encoder that opens
// every document with the XML declaration and copies CDATA sections.
// XmlWriterBase serves the writers that extend IXmlWriter (DocBook).

#include "entities/XmlEntityEncoder.h"
#include "writers/WriterLayers.h"
#include "text/xml/IXmlWriter.h"

#include <new>

namespace Core {
namespace Text {

namespace XmlOutput {
/** An encoding of 0 becomes 'U16L'; 0x80070057 for an encoding without an
    XML name; else the document is opened and the declaration written. */
tresult beginDocument (TextOutput& out, IStream* stream, uint32_t encoding);
/** The source's content as one or more CDATA sections: a "]]>" inside it
    is split across two sections, so the reader gets the same text back. */
tresult writeCData (TextOutput& out, IStream* source, uint32_t encoding);
} // namespace XmlOutput

template<class Interface>
class XmlWriterBase: public MarkupWriter<Interface>
{
public:
	using Base = MarkupWriter<Interface>;

	/** The XML writer writes references to the entities that XML itself
	    defines; every other character as a numeric reference, so that its
	    documents need no declarations. */
	explicit XmlWriterBase (XmlEntityEncoder::NameSet names = XmlEntityEncoder::kXmlNames)
	: Base (new (std::nothrow) XmlEntityEncoder (names))
	{}

	/** False when the encoder could not be made. */
	bool isValid () const { return this->out.getEncoder () != nullptr; }

	tresult queryInterface (UIDRef iid, void** object) override
	{
		QUERY_INTERFACE (IXmlWriter)
		return Base::queryInterface (iid, object);
	}

	tresult beginDocument (IStream* stream, uint32_t encoding) override
	{
		return XmlOutput::beginDocument (this->out, stream, encoding);
	}
	tresult writeCData (IStream* source, uint32_t encoding) override
	{
		return XmlOutput::writeCData (this->out, source, encoding);
	}
};

class XmlWriter final: public XmlWriterBase<IXmlWriter>
{
public:
	/** A new writer (count 1), or null when memory is short. */
	static XmlWriter* create ();
};

} // namespace Text
} // namespace Core
