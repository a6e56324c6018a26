#include "core/values/TranslationTable.h"

namespace {

// Plain values without a lock: the scope is used only by static
// initialization, the table only on the main thread.
ITranslationTable* globalTable = nullptr;
const char* currentScope = nullptr;

} // namespace

ITranslationTable* TranslationTable::getGlobal ()
{
	return globalTable;
}

void TranslationTable::setGlobal (ITranslationTable* table)
{
	globalTable = table;
}

void TranslationTable::registerTexts (const Entry* entries, int32_t count)
{
	if (globalTable == nullptr || entries == nullptr || count < 1)
		return;
	for (int32_t i = 0; i < count; i++)
		globalTable->addString (CString (entries[i].scope), CString (entries[i].key), String (entries[i].text));
}

String TranslationTable::translate (const CString& scope, const CString& key)
{
	String text;
	if (globalTable)
		globalTable->translate (text, scope, key);
	return text;
}

String TranslationTable::translate (const CString& scope, const String& key)
{
	String text;
	if (globalTable)
		globalTable->translateString (text, scope, key);
	return text;
}

void TranslationScope::begin (const char* scope)
{
	currentScope = scope;
}

void TranslationScope::end ()
{
	currentScope = nullptr;
}

const char* TranslationScope::getCurrent ()
{
	return currentScope;
}

LocalString::LocalString (const char* key)
: scope (currentScope),
  key (key)
{}

const String& LocalString::getText (ITranslationTable* second) const
{
	if (!text.isEmpty ())
		return text;
	if (globalTable)
	{
		// 1: the table did not know the key and gave the key back.
		if (globalTable->translate (text, CString (scope), CString (key)) != 0 && second)
			second->translate (text, CString (scope), CString (key));
	}
	else
		text = String (key);
	return text;
}
