/*
 * Writes RTF as one brace group that beginDocument opens and endDocument closes, with plain lines
 * escaped by the RTF encoder in between.
 */
#include "writers/RtfWriter.h"
#include "writers/RtfEncoder.h"
#include "writers/RtfFormatter.h"

#include <new>

namespace Core {
namespace Text {

RtfWriter::RtfWriter ()
: EncodingTextWriter<IRtfWriter> (new (std::nothrow) RtfEncoder)
{}

RtfWriter* RtfWriter::create ()
{
	auto* writer = new (std::nothrow) RtfWriter;
	if (writer && writer->out.getEncoder () == nullptr)
	{
		writer->release ();
		return nullptr;
	}
	return writer;
}

tresult RtfWriter::queryInterface (UIDRef iid, void** object)
{
	QUERY_INTERFACE (IRtfWriter)
	return EncodingTextWriter<IRtfWriter>::queryInterface (iid, object);
}

tresult RtfWriter::beginDocument (IStream* stream, uint32_t)
{
	if (tresult result = out.beginDocument (stream, TextEncoding::kASCII); result != kResultOk)
		return result;
	return out.writeRaw ("{\\rtf1\\ansi\\ansicpg1252", true);
}

tresult RtfWriter::endDocument ()
{
	// The brace has to go out before out.endDocument releases the streamer. Afterwards isOpen is
	// false, so a second call adds no further brace.
	if (out.isOpen ())
		out.writeRaw ("}", false);
	return out.endDocument ();
}

IDocumentFormatter* RtfWriter::createFormatter ()
{
	return RtfFormatter::create (out.lineFormat);
}

} // namespace Text
} // namespace Core
