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

	tresult render (String& out, const TextElement* element) override;

private:
	using DocumentFormatter::DocumentFormatter;
};

} // namespace Text
} // namespace Core
