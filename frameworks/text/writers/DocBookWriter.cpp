/*
 * Writes a DocBook book by adding sections, reference entries and a cached formatter to the XML
 * writer. beginDocument puts out the document type first, then each startSection or beginRefEntry
 * leaves elements open that the matching end call must close. Section titles and callers of
 * getFormatter share the one formatter, which is made on first use and released with the writer.
 */
#include "writers/DocBookWriter.h"
#include "entities/CharacterEntities.h"
#include "strings/MarkupElementNames.h"
#include "writers/DocBookFormatter.h"

#include <new>

namespace Core {
namespace Text {

DocBookWriter* DocBookWriter::create ()
{
	auto* writer = new (std::nothrow) DocBookWriter;
	// A writer can be allocated and still be unusable; releasing its single reference here
	// destroys it, so callers see either a valid writer or null.
	if (writer && !writer->isValid ())
	{
		writer->release ();
		return nullptr;
	}
	return writer;
}

DocBookWriter::~DocBookWriter ()
{
	if (cachedFormatter)
		cachedFormatter->release ();
}

tresult DocBookWriter::queryInterface (UIDRef iid, void** object)
{
	QUERY_INTERFACE (IDocBookWriter)
	return XmlWriterBase<IDocBookWriter>::queryInterface (iid, object);
}

tresult DocBookWriter::beginDocument (IStream* stream, uint32_t encoding)
{
	if (tresult result = XmlOutput::beginDocument (out, stream, encoding); result != kResultOk)
		return result;
	// The declarations become the internal subset of the document type. The named entities that
	// the formatter writes into the text need them to be resolved.
	MutableCString declarations = CharacterEntities::buildEntityDeclarations (out.lineFormat);
	return out.writeDocType (String (MarkupElementNames::kBook.str ()), "-//OASIS//DTD DocBook XML V4.2//EN",
	                         "http://www.oasis-open.org/docbook/xml/4.2/docbookx.dtd",
	                         String (TextEncoding::kASCII, declarations.str ()));
}

IDocumentFormatter* DocBookWriter::formatter ()
{
	// The line format is read when the formatter is made, so set it before the first title or
	// getFormatter call. A failed creation leaves null and is tried again next time.
	if (cachedFormatter == nullptr)
		cachedFormatter = DocBookFormatter::create (out.lineFormat);
	return cachedFormatter;
}

IDocumentFormatter* DocBookWriter::getFormatter ()
{
	IDocumentFormatter* result = formatter ();
	// The cache keeps its own reference; the caller gets a second one and must release it.
	if (result)
		result->retain ();
	return result;
}

tresult DocBookWriter::startSection (const CString& name, const TextElement* title)
{
	tresult result = out.startElement (String (name.str ()), nullptr, false);
	if (title == nullptr || title->text.isEmpty ())
		return result;
	IDocumentFormatter* titles = formatter ();
	if (titles == nullptr)
		return kResultFailed;
	String text;
	titles->render (text, title);
	return out.writeRaw (text, false);
}

tresult DocBookWriter::endSection (const CString& name)
{
	return out.endElement (String (name.str ()));
}

tresult DocBookWriter::beginRefEntry (const String& title)
{
	// Two elements stay open on return. From depth 0, the entry raises it to 1, the meta block
	// goes to 2 and back to 1, and the section ends at 2; endRefEntry undoes both.
	out.startElement (String (MarkupElementNames::kRefEntry.str ()), nullptr, false);
	out.startElement (String (MarkupElementNames::kRefMeta.str ()), nullptr, false);
	out.writeElement (String (MarkupElementNames::kRefEntryTitle.str ()), title);
	out.endElement (String (MarkupElementNames::kRefMeta.str ()));
	return out.startElement (String (MarkupElementNames::kRefSect1.str ()), nullptr, false);
}

tresult DocBookWriter::endRefEntry ()
{
	out.endElement (String (MarkupElementNames::kRefSect1.str ()));
	return out.endElement (String (MarkupElementNames::kRefEntry.str ()));
}

} // namespace Text
} // namespace Core
