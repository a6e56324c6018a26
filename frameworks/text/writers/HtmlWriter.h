#pragma once
// The HTML writer: a markup writer that opens its documents with the HTML
// 4.01 Transitional document type and writes a head of title, meta tags and
// style sheet.

#include "writers/WriterLayers.h"
#include "text/writers/IHtmlWriter.h"
#include "core/portable/Vector.h"

namespace Core {
namespace Text {

class HtmlWriter final: public MarkupWriter<IHtmlWriter>
{
public:
	/** A new writer (count 1), or null when memory is short. */
	static HtmlWriter* create ();

	tresult queryInterface (UIDRef iid, void** object) override;

	tresult beginDocument (IStream* stream, uint32_t encoding) override;
	IDocumentFormatter* createFormatter () override;
	tresult addMeta (const String& name, const String& content, bool httpEquiv) override;
	tresult setStyleSheet (const String& text) override;
	tresult writeHead (const String& title) override;

private:
	struct MetaEntry
	{
		String name;
		String content;
		bool httpEquiv = false;
	};
	Vector<MetaEntry> metaEntries {5};
	String styleSheet;

	HtmlWriter ();
};

} // namespace Text
} // namespace Core
