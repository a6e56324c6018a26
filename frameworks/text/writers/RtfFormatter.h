#pragma once
// Renders document elements as RTF control words.

#include "documents/DocumentFormatter.h"

namespace Core {
namespace Text {

class RtfFormatter final: public DocumentFormatter
{
public:
	/** A new formatter (count 1) with an encoder of its own, or null. */
	static RtfFormatter* create (int32_t lineFormat);

private:
	using DocumentFormatter::DocumentFormatter;

	tresult renderElement (String& out, const TextElement& e) override;
};

} // namespace Text
} // namespace Core
