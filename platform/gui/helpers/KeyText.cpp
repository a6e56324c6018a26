/*
 * Converts key combinations to text such as "Ctrl+Shift+K" and back. Both directions use one table
 * of modifier names, whose order is the order in which toText writes them. Reading is more
 * lenient: modifiers may come in any order or repeat, but their case must match.
 */
#include "platform/gui/KeyText.h"

#include "core/values/CString.h"

#include <string>

namespace {

struct ModifierName
{
	uint32_t bit;
	const char* name;
};

constexpr ModifierName modifierNames[] = {{KeyCombination::kCtrl, "Ctrl"},
                                          {KeyCombination::kAlt, "Alt"},
                                          {KeyCombination::kShift, "Shift"},
                                          {KeyCombination::kMeta, "Meta"}};

} // namespace

String KeyText::toText (const KeyCombination& event, int32_t)
{
	String text;
	for (const ModifierName& modifier : modifierNames)
		if (event.modifiers & modifier.bit)
		{
			text.appendASCII (modifier.name);
			text.appendASCII ("+");
		}
	text.append (event.key);
	return text;
}

bool KeyText::fromText (KeyCombination& event, const String& text)
{
	std::string rest = MutableCString (text, TextEncoding::kUTF8).str ();
	uint32_t modifiers = 0;
	bool found = true;
	// Passes repeat until one strips nothing, because a pass tests the names in table order.
	// "Shift+Ctrl+K" loses "Shift+" in the first pass and "Ctrl+" in the second, leaving "K".
	while (found)
	{
		found = false;
		for (const ModifierName& modifier : modifierNames)
		{
			std::string prefix = std::string (modifier.name) + "+";
			// The key itself may be "+": a prefix needs something after it.
			if (rest.size () > prefix.size () && rest.compare (0, prefix.size (), prefix) == 0)
			{
				modifiers |= modifier.bit;
				rest.erase (0, prefix.size ());
				found = true;
			}
		}
	}
	// Only an empty text ends here; event has not been touched yet.
	if (rest.empty ())
		return false;
	event.modifiers = modifiers;
	event.key = String ();
	event.key.appendCString (TextEncoding::kUTF8, rest.c_str (), int32_t (rest.size ()));
	return true;
}
