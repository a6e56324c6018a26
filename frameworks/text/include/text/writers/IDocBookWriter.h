#pragma once
// DocBook XML 4.2 documents: the XML declaration, a document type for a book
// that declares the named character entities, sections, reference entries
// and content rendered by the writer's formatter.

#include "core/values/CString.h"
#include "text/documents/IDocumentFormatter.h"
#include "text/strings/StringExports.h"
#include "text/xml/IXmlWriter.h"

class CString;

struct IDocBookWriter: IXmlWriter
{
	/** The writer's formatter, made on first use, with one more reference for the caller. */
	virtual IDocumentFormatter* getFormatter () = 0;
	/** Opens the section element and writes the rendered title after it. */
	virtual tresult startSection (const CString& name, const TextElement* title) = 0;
	virtual tresult endSection (const CString& name) = 0;
	/** Opens a reference entry up to its first section. */
	virtual tresult beginRefEntry (const String& title) = 0;
	virtual tresult endRefEntry () = 0;

	static constexpr UID kIID {0xEE838AEA, 0x062B, 0x4FF4, 0x89, 0xC6, 0xAB, 0xC5, 0x08, 0x32, 0xA2, 0x5B};

protected:
	~IDocBookWriter () = default;
};

/** The DocBook element names, interned 8-bit constants made when a module
    that uses them is loaded. */
namespace DocBookElementNames {

namespace Detail {
inline CString interned (const char* text)
{
	const CString* constant = GetConstantCString (text);
	return constant ? *constant : CString (text);
}
} // namespace Detail

inline const CString kBook = Detail::interned ("book");
inline const CString kPart = Detail::interned ("part");
inline const CString kArticle = Detail::interned ("article");
inline const CString kChapter = Detail::interned ("chapter");
inline const CString kReference = Detail::interned ("reference");
inline const CString kRefEntry = Detail::interned ("refentry");
inline const CString kRefMeta = Detail::interned ("refmeta");
inline const CString kRefEntryTitle = Detail::interned ("refentrytitle");
inline const CString kRefNameDiv = Detail::interned ("refnamediv");
inline const CString kRefName = Detail::interned ("refname");
inline const CString kRefSect1 = Detail::interned ("refsect1");

} // namespace DocBookElementNames
