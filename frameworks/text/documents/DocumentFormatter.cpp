#include "documents/DocumentFormatter.h"
#include "documents/TextTable.h"

#include <new>

namespace Core {
namespace Text {

DocumentFormatter::DocumentFormatter (int32_t lineFormat, TextEncoder* encoder)
: lineFormat (lineFormat),
  encoder (encoder)
{}

DocumentFormatter::~DocumentFormatter ()
{
	if (encoder)
		encoder->release ();
}

tresult DocumentFormatter::queryInterface (UIDRef iid, void** object)
{
	QUERY_INTERFACE (IDocumentFormatter)
	return RefCounted::queryInterface (iid, object);
}

ITextTable* DocumentFormatter::createTable ()
{
	return new (std::nothrow) TextTable (this);
}

String DocumentFormatter::textOf (const TextElement& element) const
{
	return element.escape && encoder ? encoder->encodeText (element.text) : element.text;
}

String DocumentFormatter::encoded (const String& text) const
{
	return encoder ? encoder->encodeText (text) : text;
}

} // namespace Text
} // namespace Core
