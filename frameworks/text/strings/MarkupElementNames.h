#pragma once
// Element names of the HTML and DocBook writers, copied from the interned
// constants when the library is loaded and kept until it is unloaded.

#include "core/values/CString.h"

namespace Core {
namespace Text {

namespace MarkupElementNames {

extern const CString kHtml;
extern const CString kHead;
extern const CString kBody;
extern const CString kTitle;
extern const CString kMeta;
extern const CString kStyle;
extern const CString kBook;
extern const CString kPart;
extern const CString kArticle;
extern const CString kChapter;
extern const CString kReference;
extern const CString kRefEntry;
extern const CString kRefMeta;
extern const CString kRefEntryTitle;
extern const CString kRefNameDiv;
extern const CString kRefName;
extern const CString kRefSect1;

} // namespace MarkupElementNames

} // namespace Text
} // namespace Core
