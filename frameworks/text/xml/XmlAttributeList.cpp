#include "xml/XmlAttributeList.h"
#include "xml/XmlParser.h"

#include <cstring>

namespace Core {
namespace Text {

tresult XmlAttributeList::queryInterface (UIDRef iid, void** object)
{
	QUERY_INTERFACE (IStringDictionary)
	return RefCounted::queryInterface (iid, object);
}

void XmlAttributeList::setPending (const XML_Char** attributes)
{
	pending = attributes;
	pendingCount = 0;
	for (const XML_Char** a = attributes; a && a[0]; a += 2)
		pendingCount++;
}

void XmlAttributeList::reset ()
{
	pending = nullptr;
	pendingCount = 0;
	list.clear ();
	// Each element's attributes come as a fresh dictionary: a handler that
	// switched case sensitivity off did so for one element only.
	list.setCaseSensitive (true);
}

StringDictionary& XmlAttributeList::materialized ()
{
	if (pending)
	{
		const XML_Char** attributes = pending;
		pending = nullptr;
		for (const XML_Char** a = attributes; a[0]; a += 2)
			list.appendUtf8 (parser.makeAttributeName (a[0]), a[1], int32_t (std::strlen (a[1])));
	}
	return list;
}

} // namespace Text
} // namespace Core
