#pragma once
// The RTF writer: an encoding text writer with the RTF encoder that always
// writes ASCII, opened by the RTF header group and closed by its brace.

#include "writers/WriterLayers.h"
#include "text/writers/IRtfWriter.h"

namespace Core {
namespace Text {

class RtfWriter final: public EncodingTextWriter<IRtfWriter>
{
public:
	/** A new writer (count 1), or null when memory is short. */
	static RtfWriter* create ();

	tresult queryInterface (UIDRef iid, void** object) override;

	/** The encoding is ignored: RTF is written in ASCII, without a mark. */
	tresult beginDocument (IStream* stream, uint32_t encoding) override;
	tresult endDocument () override;
	IDocumentFormatter* createFormatter () override;

private:
	RtfWriter ();
};

} // namespace Text
} // namespace Core
