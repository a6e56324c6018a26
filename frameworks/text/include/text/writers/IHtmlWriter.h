#pragma once
// HTML 4.01 Transitional documents: the document type line, a head with
// title, meta tags and a style sheet, and a body written with the markup
// operations or as pieces rendered by the writer's formatter.

#include "core/values/CString.h"
#include "text/documents/IDocumentFormatter.h"
#include "text/strings/StringExports.h"
#include "text/writers/ITextWriter.h"

struct IHtmlWriter: IMarkupWriter
{
	/** beginDocument (encoding 0: 'U16L') writes the document type line and
	    adds the content-type meta entry. */

	/** A new formatter (count 1) with the writer's line format. */
	virtual IDocumentFormatter* createFormatter () = 0;
	/** Adds a meta tag for the head; always 0. */
	virtual tresult addMeta (const String& name, const String& content, bool httpEquiv) = 0;
	/** The text of the head's style element; always 0. */
	virtual tresult setStyleSheet (const String& text) = 0;
	/** Writes the whole head section. */
	virtual tresult writeHead (const String& title) = 0;

	static constexpr UID kIID {0x42DD4092, 0xAC3B, 0x4FF5, 0x9C, 0x8B, 0x20, 0x5C, 0x6E, 0xBC, 0xF4, 0x18};

protected:
	~IHtmlWriter () = default;
};

/** The HTML element names, interned 8-bit constants made when a module that
    uses them is loaded: the writer itself writes head, title, meta and
    style; callers pass kHtml and kBody to startElement and endElement. */
namespace HtmlElementNames {

namespace Detail {
inline CString interned (const char* text)
{
	const CString* constant = GetConstantCString (text);
	return constant ? *constant : CString (text);
}
} // namespace Detail

inline const CString kHtml = Detail::interned ("html");
inline const CString kHead = Detail::interned ("head");
inline const CString kBody = Detail::interned ("body");
inline const CString kTitle = Detail::interned ("title");
inline const CString kMeta = Detail::interned ("meta");
inline const CString kStyle = Detail::interned ("style");

} // namespace HtmlElementNames
