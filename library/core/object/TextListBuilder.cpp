/*
 * Appends texts to a target string with separators between them; past maxCount one ellipsis is
 * added and the rest dropped.
 */
#include "core/object/TextListBuilder.h"

TextListBuilder::TextListBuilder (String& target)
: separator ("\n"),
  ellipsis ("..."),
  target (target)
{}

void TextListBuilder::add (const String& text)
{
	if (count < maxCount)
	{
		if (count > 0)
			target.append (separator);
		target.append (text);
	}
	else if (count == maxCount)
		target.append (separator).append (ellipsis);
	count++;
}
