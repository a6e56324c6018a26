/*
 * An alias whose text is "hilite" while its target's value reads as a non-zero integer, and
 * otherwise "normal".
 */
#include "params/HiliteAliasParam.h"

#include "core/values/String.h"
#include "core/values/Variant.h"
#include "storage/Formatter.h"

void HiliteAliasParam::getString (String& text) const
{
	bool on = target && Formatter::integerOf (target->getValue ()) != 0;
	text = String (on ? "hilite" : "normal");
}
