#pragma once
// Renders document elements as DocBook XML 4.2 markup.

#include "documents/DocumentFormatter.h"

namespace Core {
namespace Text {

class DocBookFormatter final: public DocumentFormatter
{
public:
	/** A new formatter (count 1) with an encoder of its own, or null. */
	static DocBookFormatter* create (int32_t lineFormat);

private:
	using DocumentFormatter::DocumentFormatter;

	tresult renderElement (String& out, const TextElement& e) override;
};

} // namespace Text
} // namespace Core
