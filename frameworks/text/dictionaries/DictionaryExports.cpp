#include "text/dictionaries/DictionaryExports.h"
#include "dictionaries/CStringDictionary.h"
#include "dictionaries/StringDictionary.h"

#include <new>

IStringDictionary* CreateStringDictionary ()
{
	return new (std::nothrow) Core::Text::StringDictionary;
}

ICStringDictionary* CreateCStringDictionary ()
{
	return new (std::nothrow) Core::Text::CStringDictionary;
}
