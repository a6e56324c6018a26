#pragma once
// Base of the format's formatters: the line format of the writer that made
// it and an encoder of its own; each format adds render.

#include "text/documents/IDocumentFormatter.h"
#include "writers/TextEncoder.h"
#include "core/portable/RefCounted.h"

namespace Core {
namespace Text {

class DocumentFormatter: public RefCounted,
						 public IDocumentFormatter
{
public:
	/** Takes over one reference to encoder. */
	DocumentFormatter (int32_t lineFormat, TextEncoder* encoder);
	~DocumentFormatter () override;

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (RefCounted)

	ITextTable* createTable () override;

	/** The element's text, through the encoder when its escape flag is set. */
	String textOf (const TextElement& element) const;
	/** Text for an attribute value or other markup-bound place: always encoded. */
	String encoded (const String& text) const;
	const String& lineEnd () const { return String::getLineEnd (lineFormat); }
	bool isValid () const { return encoder != nullptr; }

protected:
	int32_t lineFormat;
	TextEncoder* encoder;
};

} // namespace Text
} // namespace Core
