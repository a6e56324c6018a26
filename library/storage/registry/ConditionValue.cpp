/*
 * Decides whether content under a condition is to be skipped. evaluateCondition strips prefixes
 * from the key, tests the value against the platform, the configuration, the language or the
 * registry's definitions, and writes the outcome to the record. The record's skip state carries
 * over from call to call, as does the language once it is read.
 */
#include "storage/ConditionValue.h"
#include "core/portable/AsciiCase.h"
#include "storage/Registry.h"

#include "core/values/String.h"
#include "platform/system/LocaleManager.h"

#include <cstring>

const char* ConditionValue::getPlatformName ()
{
	return "mac";
}

const char* ConditionValue::getPlatformArchName ()
{
	return "mac_x64";
}

const char* ConditionValue::getConfigurationName ()
{
	return "release";
}

namespace {

// Moves text past the prefix on a match and leaves it alone otherwise, so calls can be chained on
// one pointer.
bool startsWith (const char*& text, const char* prefix)
{
	size_t length = strlen (prefix);
	if (strncmp (text, prefix, length) != 0)
		return false;
	text += length;
	return true;
}

bool differsIgnoringCase (const char* value, const char* identity)
{
	return !Core::equalsIgnoringAsciiCase (value, identity);
}

bool isDefined (const String& value)
{
	String definitions;
	Registry::getGlobal ().getValue (definitions, "XML.Parsers", "definitions");
	return definitions.index (value) >= 0;
}

} // namespace

void evaluateCondition (ConditionValue& record, const String& key, const String& value)
{
	MutableCString keyText (key, TextEncoding::kASCII);
	MutableCString valueText (value, TextEncoding::kASCII);
	const bool previous = record.skip;

	const char* name = keyText.str ();
	// The order is fixed: "nested:not:config" sets both flags, while "not:nested:config" leaves
	// "nested:config", which matches no name below.
	const bool nested = startsWith (name, "nested:");
	const bool negated = startsWith (name, "not:");
	const char* data = valueText.str ();
	const bool empty = *data == 0;

	// An empty value gives no skip for the names below, so an empty "not:platform" does skip once
	// inverted.
	bool skip = record.skip;
	if (strcmp (name, "platform") == 0)
		skip = !empty && differsIgnoringCase (data, ConditionValue::getPlatformName ());
	else if (strcmp (name, "platform_arch") == 0)
		skip = !empty && differsIgnoringCase (data, ConditionValue::getPlatformArchName ());
	else if (strcmp (name, "platform64") == 0)
		skip = !empty && strcmp (data, "0") == 0;
	else if (strcmp (name, "config") == 0)
		skip = !empty && differsIgnoringCase (data, ConditionValue::getConfigurationName ());
	else if (strcmp (name, "language") == 0)
	{
		if (!record.languageRead)
		{
			ILocaleManager* locale = GetLocaleManager ();
			record.language = locale ? locale->getLanguage () : CString ();
			record.languageRead = true;
		}
		// The current language has to occur in the value: with "de", the value "en,de" is kept and
		// "fr" is skipped. An unknown language skips nothing.
		skip = !empty && !record.language.isEmpty () && strstr (data, record.language.str ()) == nullptr;
	}
	else if (strcmp (name, "defined") == 0)
		skip = !empty && !isDefined (value);

	if (negated)
		skip = !skip;
	// Applied after the inversion, so that "nested:not:" cannot bring back content whose
	// surroundings are already skipped.
	if (nested && previous)
		skip = true;
	record.skip = skip;
}
