#pragma once
// The attributes of one start tag as UTF-8 texts, in document order, through
// which the model elements read and write their fields.

#include "client/ComponentModelElement.h"
#include "core/boxes/StringDictionary.h"

class ElementAttributeMap: public CStringDictionary,
						   public IElementAttributes
{
public:
	ElementAttributeMap () = default;

	// IElementAttributes
	const char* getAttribute (const char* name) override;
	void setAttribute (const char* name, const char* value) override;

	/** The pairs of a dictionary of the XML reader, converted to UTF-8 (replacing what was held). */
	void assignFrom (IStringDictionary* attributes);
};
