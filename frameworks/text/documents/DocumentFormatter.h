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
	/** Empties out; null elements are refused and plain text is rendered here, the rest by the format. */
	tresult render (String& out, const TextElement* element) final;

	/** The element's text, through the encoder when its escape flag is set. */
	String textOf (const TextElement& element) const;
	/** Text for an attribute value or other markup-bound place: always encoded. */
	String encoded (const String& text) const;
	const String& lineEnd () const { return String::getLineEnd (lineFormat); }
	bool isValid () const { return encoder != nullptr; }

protected:
	/** Markup a style flag opens and closes; closes run in reverse order. */
	struct StyleMarkup
	{
		const char* open;
		const char* close;
	};
	/** Markup around each table row and cell, each followed by a line end. */
	struct TableMarkup
	{
		const char* rowOpen;
		const char* rowClose;
		const char* cellOpen;
		const char* cellClose;
	};

	/** The format's markup for elements other than null and plain text; out is empty. */
	virtual tresult renderElement (String& out, const TextElement& element) = 0;

	/** Element text wrapped in the markup of its bold, italic and underline flags. */
	void appendStyled (String& out, const TextElement& element, const StyleMarkup (&markup)[3]) const;
	void appendTableRows (String& out, ITextTable& table, int32_t rows, int32_t columns,
	                      const TableMarkup& markup) const;

	/** The new formatter, or null (released) when new or its encoder failed. */
	template<class Formatter>
	static Formatter* checked (Formatter* formatter)
	{
		if (formatter && !formatter->isValid ())
		{
			formatter->release ();
			return nullptr;
		}
		return formatter;
	}

	int32_t lineFormat;
	TextEncoder* encoder;
};

} // namespace Text
} // namespace Core
