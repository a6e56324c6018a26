#pragma once
// A table of rows of cells whose texts its formatter renders; it keeps the
// formatter alive.

#include "documents/TextTableRow.h"

namespace Core {
namespace Text {

class DocumentFormatter;

class TextTable final: public RefCounted,
					   public ITextTable
{
public:
	explicit TextTable (DocumentFormatter* formatter);
	~TextTable () override;

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (RefCounted)

	tresult setSize (int32_t rows, int32_t columns) override;
	void getSize (int32_t& rows, int32_t& columns) override;
	tresult setCaption (const TextElement* element) override;
	const String& getCaption () override { return caption; }
	ITextTableRow* getRow (int32_t index) override;

	DocumentFormatter* getFormatter () const { return formatter; }

private:
	DocumentFormatter* formatter;
	Vector<TextTableRow*> rows {5};
	String caption;

	void removeRows ();
};

} // namespace Text
} // namespace Core
