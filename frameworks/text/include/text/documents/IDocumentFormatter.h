#pragma once
// The document structure shared by the HTML, RTF and DocBook writers: a
// caller describes each piece as a TextElement, a format's formatter renders
// it into a String, and the caller writes the collected text with writeRaw.
// Tables are small object trees whose cells the formatter fills.

#include "core/portable/IUnknown.h"
#include "core/values/String.h"

#include <cstdint>

struct ITextTable;

/** Element kinds of TextElement::type. */
namespace TextElementType {
constexpr uint32_t kText = 0;
constexpr uint32_t kLineBreak = 1;
constexpr uint32_t kHeading = 2;      ///< flags: level
constexpr uint32_t kStyledText = 3;   ///< flags: TextStyle bits
constexpr uint32_t kAnchor = 4;       ///< ref: anchor name
constexpr uint32_t kLinkToAnchor = 5; ///< ref: anchor name
constexpr uint32_t kLinkToUrl = 6;    ///< ref: URL
constexpr uint32_t kParagraph = 7;
constexpr uint32_t kListItem = 8;
constexpr uint32_t kListStart = 9; ///< flags: nonzero unordered, 0 ordered
constexpr uint32_t kListEnd = 10;  ///< flags as kListStart
constexpr uint32_t kTable = 11;    ///< table: the table
constexpr uint32_t kHorizontalRule = 12;
constexpr uint32_t kTitle = 1001;
constexpr uint32_t kProgramListing = 1002;
} // namespace TextElementType

/** Style bits of styled text. */
namespace TextStyle {
constexpr int32_t kBold = 1 << 0;
constexpr int32_t kItalic = 1 << 1;
constexpr int32_t kUnderline = 1 << 2;
} // namespace TextStyle

/** One piece of a document, filled by the caller. */
struct TextElement
{
	uint32_t type = TextElementType::kText;
	String text;
	/** True: the text goes through the format's encoder; false: it is used
	    as it is (it may already hold markup). */
	bool escape = true;
	int32_t flags = 0;
	/** Anchor name or link target. */
	String ref;
	/** The table of a kTable element (not retained). */
	ITextTable* table = nullptr;
};

struct ITextTableCell: IUnknown
{
	/** Renders the element into the cell, replacing what it held; the render's result. */
	virtual tresult setContent (const TextElement* element) = 0;
	virtual const String& getText () = 0;

	static constexpr UID kIID {0x82DB20BB, 0x3D39, 0x4B82, 0x91, 0xD3, 0x7F, 0x1D, 0x0F, 0xBE, 0x95, 0xDC};

protected:
	~ITextTableCell () = default;
};

struct ITextTableRow: IUnknown
{
	/** The cell (not retained); a shared empty cell outside the row. */
	virtual ITextTableCell* getCell (int32_t index) = 0;

	static constexpr UID kIID {0x70EF9EED, 0x0B02, 0x4943, 0x93, 0x7E, 0x9E, 0x0C, 0xA5, 0x5F, 0xA1, 0x6E};

protected:
	~ITextTableRow () = default;
};

struct ITextTable: IUnknown
{
	/** Replaces every row by rows new rows of columns empty cells; always 0. */
	virtual tresult setSize (int32_t rows, int32_t columns) = 0;
	virtual void getSize (int32_t& rows, int32_t& columns) = 0;
	/** The caption becomes the element's text, escaped when its flag says so. */
	virtual tresult setCaption (const TextElement* element) = 0;
	virtual const String& getCaption () = 0;
	/** The row (not retained); a shared empty row outside the table. */
	virtual ITextTableRow* getRow (int32_t index) = 0;

	static constexpr UID kIID {0xB9D7D6AB, 0x7A70, 0x48B4, 0x8E, 0x47, 0xFD, 0x9F, 0x12, 0x71, 0x46, 0x94};

protected:
	~ITextTable () = default;
};

struct IDocumentFormatter: IUnknown
{
	/** A new empty table (count 1) whose cells this formatter renders. */
	virtual ITextTable* createTable () = 0;
	/** Empties out, then puts the element's text in the format into it: 0,
	    or 0x80070057 for a kind the format lacks (out stays empty). */
	virtual tresult render (String& out, const TextElement* element) = 0;

	static constexpr UID kIID {0xAC9B00B4, 0x866C, 0x4001, 0x8C, 0xB8, 0x74, 0xC2, 0x39, 0xD8, 0x26, 0xA7};

protected:
	~IDocumentFormatter () = default;
};
