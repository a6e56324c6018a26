#include "text/writers/TextWriterExports.h"
#include "writers/WriterLayers.h"
#include "xml/XmlWriter.h"

#include <new>

using namespace Core::Text;

ITextWriter* CreateTextWriter (UIDRef classId)
{
	if (classId == TextWriterClass::kPlainText)
		return new (std::nothrow) PlainTextWriter<ITextWriter>;
	if (classId == TextWriterClass::kXml)
		return XmlWriter::create ();
	return nullptr;
}
