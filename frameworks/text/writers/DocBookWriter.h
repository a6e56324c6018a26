#pragma once
// The DocBook writer: the XML writer with a DocBook 4.2 book document type
// that declares the named entities, sections, reference entries and one
// formatter of its own.

#include "xml/XmlWriter.h"
#include "text/writers/IDocBookWriter.h"

namespace Core {
namespace Text {

class DocBookWriter final: public XmlWriterBase<IDocBookWriter>
{
public:
	/** A new writer (count 1), or null when memory is short. */
	static DocBookWriter* create ();
	~DocBookWriter () override;

	tresult queryInterface (UIDRef iid, void** object) override;

	tresult beginDocument (IStream* stream, uint32_t encoding) override;
	IDocumentFormatter* getFormatter () override;
	tresult startSection (const CString& name, const TextElement* title) override;
	tresult endSection (const CString& name) override;
	tresult beginRefEntry (const String& title) override;
	tresult endRefEntry () override;

private:
	IDocumentFormatter* cachedFormatter = nullptr;

	DocBookWriter () = default;
	IDocumentFormatter* formatter ();
};

} // namespace Text
} // namespace Core
