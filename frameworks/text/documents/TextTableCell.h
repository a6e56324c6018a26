#pragma once
// One cell of a table: the text its formatter rendered for one element.

#include "text/documents/IDocumentFormatter.h"
#include "core/portable/RefCounted.h"

namespace Core {
namespace Text {

class TextTable;

class TextTableCell final: public RefCounted,
						   public ITextTableCell
{
public:
	/** table null: the shared empty cell, whose setContent does nothing. */
	explicit TextTableCell (TextTable* table)
	: table (table)
	{}

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (RefCounted)

	tresult setContent (const TextElement* element) override;
	const String& getText () override { return text; }

	/** The cell every out-of-range index answers, made once. */
	static TextTableCell* getEmpty ();

private:
	TextTable* table;
	String text;
};

} // namespace Text
} // namespace Core
