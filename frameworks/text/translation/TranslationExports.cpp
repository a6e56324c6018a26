/*
 * Makes an empty translation table; null when the allocation fails.
 */
#include "text/translation/TranslationExports.h"
#include "translation/TranslationTable.h"

#include <new>

ITranslationTable* CreateTranslationTable ()
{
	return new (std::nothrow) Core::Text::TranslationTable;
}
