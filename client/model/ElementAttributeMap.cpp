#include "client/ElementAttributeMap.h"

const char* ElementAttributeMap::getAttribute (const char* name)
{
	ICStringDictionary* dictionary = getDictionary ();
	return dictionary ? dictionary->lookupValue (CString (name)).str () : "";
}

void ElementAttributeMap::setAttribute (const char* name, const char* value)
{
	if (ICStringDictionary* dictionary = getDictionary ())
		dictionary->setEntry (CString (name), CString (value));
}

void ElementAttributeMap::assignFrom (IStringDictionary* attributes)
{
	ICStringDictionary* dictionary = getDictionary ();
	if (dictionary == nullptr)
		return;
	if (attributes == nullptr)
		dictionary->removeAll ();
	else
		attributes->convertTo (dictionary, TextEncoding::kUTF8);
}
