/*
 * Maps a class id to a new writer, or to null for an unknown id or a failed creation.
 */
#include "text/writers/TextWriterExports.h"
#include "writers/WriterLayers.h"
#include "writers/DocBookWriter.h"
#include "writers/HtmlWriter.h"
#include "writers/RtfWriter.h"
#include "xml/XmlWriter.h"

#include <new>

using namespace Core::Text;

ITextWriter* CreateTextWriter (UIDRef classId)
{
	// Plain text works without an encoder, so unlike the other writers it needs no create function
	// to check for one.
	if (classId == TextWriterClass::kPlainText)
		return new (std::nothrow) PlainTextWriter<ITextWriter>;
	if (classId == TextWriterClass::kXml)
		return XmlWriter::create ();
	if (classId == TextWriterClass::kHtml)
		return HtmlWriter::create ();
	if (classId == TextWriterClass::kRtf)
		return RtfWriter::create ();
	if (classId == TextWriterClass::kDocBook)
		return DocBookWriter::create ();
	return nullptr;
}
