/*
 * Writes HTML documents whose head is collected first and put out later. beginDocument opens the
 * stream, writes the document type and records the content type as a meta entry; addMeta and
 * setStyleSheet just store their values. writeHead then puts out title, meta entries and style
 * sheet in that order, so both setters have to be called before it.
 */
#include "writers/HtmlWriter.h"
#include "dictionaries/StringDictionary.h"
#include "entities/CharacterEntities.h"
#include "entities/XmlEntityEncoder.h"
#include "strings/MarkupElementNames.h"
#include "writers/HtmlFormatter.h"

#include <new>

namespace Core {
namespace Text {

// HTML 4.01 knows no apos or heart entity: those characters are written as
// numeric references.
HtmlWriter::HtmlWriter ()
: MarkupWriter<IHtmlWriter> (new (std::nothrow) XmlEntityEncoder (XmlEntityEncoder::kHtml4Names))
{}

HtmlWriter* HtmlWriter::create ()
{
	auto* writer = new (std::nothrow) HtmlWriter;
	// The constructor can't report that its encoder failed to allocate, so this is checked here
	// and the half-built writer is released.
	if (writer && writer->out.getEncoder () == nullptr)
	{
		writer->release ();
		return nullptr;
	}
	return writer;
}

tresult HtmlWriter::queryInterface (UIDRef iid, void** object)
{
	QUERY_INTERFACE (IHtmlWriter)
	return MarkupWriter<IHtmlWriter>::queryInterface (iid, object);
}

tresult HtmlWriter::beginDocument (IStream* stream, uint32_t encoding)
{
	// The default is settled before the charset lookup, so that the stream and the content-type
	// entry name the same encoding.
	if (encoding == 0)
		encoding = TextEncoding::kUTF16LE;
	const char* charset = CharacterEntities::xmlEncodingName (encoding);
	// An encoding without a name is refused before the stream is opened, which leaves the writer
	// free for another beginDocument.
	if (charset == nullptr)
		return kInvalidArgument;
	if (tresult result = out.beginDocument (stream, encoding); result != kResultOk)
		return result;
	if (tresult result = out.writeDocType ("html", "-//W3C//DTD HTML 4.01 Transitional//EN", "", "");
	    result != kResultOk)
		return result;
	return addMeta ("content-type", String ("text/html; charset=").appendASCII (charset), true);
}

IDocumentFormatter* HtmlWriter::createFormatter ()
{
	// Each call makes a new formatter with the line format of that moment; nothing is cached here.
	return HtmlFormatter::create (out.lineFormat);
}

tresult HtmlWriter::addMeta (const String& name, const String& content, bool httpEquiv)
{
	metaEntries.add ({name, content, httpEquiv});
	return kResultOk;
}

tresult HtmlWriter::setStyleSheet (const String& text)
{
	styleSheet = text;
	return kResultOk;
}

tresult HtmlWriter::writeHead (const String& title)
{
	const String head (MarkupElementNames::kHead.str ());
	const String titleName (MarkupElementNames::kTitle.str ());
	const String meta (MarkupElementNames::kMeta.str ());
	const String style (MarkupElementNames::kStyle.str ());
	out.startElement (head, nullptr, false);
	String line = out.indentation ();
	// writeRaw doesn't escape, so the title has to be encoded while the line is put together.
	line.appendASCII ("<").append (titleName).appendASCII (">").append (out.encode (title));
	line.appendASCII ("</").append (titleName).appendASCII (">");
	out.writeRaw (line, true);
	for (const MetaEntry& entry : metaEntries)
	{
		StringDictionary attributes;
		attributes.appendEntry (entry.httpEquiv ? "http-equiv" : "name", entry.name);
		attributes.appendEntry ("content", entry.content);
		// META has no end tag: what follows keeps the head's depth.
		const int32_t depth = out.depth;
		out.startElement (meta, &attributes, false);
		// With the head opened at depth 0, startElement has just raised the depth from 1 to 2.
		// Back at 1, the next entry lines up and the head's end tag lands on 0.
		out.depth = depth;
	}
	if (!styleSheet.isEmpty ())
	{
		// HTML 4.01 requires the style sheet language.
		String text = out.indentation ();
		// The style sheet goes in unencoded, because HTML doesn't resolve entity references inside
		// STYLE.
		text.appendASCII ("<").append (style).appendASCII (" type=\"text/css\">").append (styleSheet);
		text.appendASCII ("</").append (style).appendASCII (">");
		out.writeRaw (text, true);
	}
	return out.endElement (head);
}

} // namespace Text
} // namespace Core
