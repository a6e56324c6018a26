// What the strings unit sets up when the library is loaded and takes down
// when it is unloaded: the writers' element names, then the handler that
// releases the shared empty string and the constant pools. Static objects
// go in the reverse order of their making, so the handler runs before the
// element names (each holds a reference of its own) are destroyed.

#include "strings/ConstantPools.h"
#include "strings/MarkupElementNames.h"
#include "text/strings/StringExports.h"

using namespace Core::Text;

namespace {

CString interned (const char* text)
{
	const CString* constant = GetConstantCString (text);
	return constant ? *constant : CString (text);
}

} // namespace

namespace Core::Text::MarkupElementNames {

const CString kHtml = interned ("html");
const CString kHead = interned ("head");
const CString kBody = interned ("body");
const CString kTitle = interned ("title");
const CString kMeta = interned ("meta");
const CString kStyle = interned ("style");
const CString kBook = interned ("book");
const CString kPart = interned ("part");
const CString kArticle = interned ("article");
const CString kChapter = interned ("chapter");
const CString kReference = interned ("reference");
const CString kRefEntry = interned ("refentry");
const CString kRefMeta = interned ("refmeta");
const CString kRefEntryTitle = interned ("refentrytitle");
const CString kRefNameDiv = interned ("refnamediv");
const CString kRefName = interned ("refname");
const CString kRefSect1 = interned ("refsect1");

} // namespace Core::Text::MarkupElementNames

namespace {

struct UnloadHandler
{
	~UnloadHandler () { ConstantPools::releaseAll (); }
} unloadHandler;

} // namespace
