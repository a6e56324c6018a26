/*
 * Checks the drawing helpers and the neutral defaults of the item model. Most drawing tests fill a
 * cell's draw info, call a static helper and compare the calls logged by a recording port, or the
 * rectangle or brush that comes back. The others cover item indexes, attaching a view, the
 * "doPopup" script method and the box that carries edit info to scripts. Expected rectangles
 * follow from the cell's size, so the arithmetic matters more than the pictures.
 */
#include "app/BoxedGeometry.h"
#include "app/ItemModel.h"

#include "ItemViewTestSupport.h"

#include "core/object/Message.h"
#include "core/values/Variant.h"
#include "platform/gui/Image.h"
#include "platform/gui/Menu.h"
#include "platform/gui/PopupSelector.h"

#include <gtest/gtest.h>

using namespace ItemViewTest;
using Call = GraphicsRecordingPort::Call;

namespace {

// Fills the draw info of a cell with two solid brushes; the port may be null where a test only
// computes a brush.
CellDrawInfo cellInfo (IGraphicsPort* port, Rect rect, Colour text, Colour back, bool selected)
{
	CellDrawInfo info;
	info.port = port;
	info.rect = rect;
	info.style.textBrush = {Brush::kSolid, text};
	info.style.backBrush = {Brush::kSolid, back};
	info.state = selected ? uint32_t (CellDrawInfo::kSelected) : 0u;
	return info;
}

} // namespace

TEST (ItemModel, TextBrushFadesDisabledRowsTowardsTheBackground)
{
	const Colour red {255, 0, 0, 255};
	const Colour white {255, 255, 255, 255};
	// A disabled row is mixed half and half with the background, but a disabled row that is
	// selected keeps its colour and has its alpha cut from 255 to 127. For red on white, green is
	// 0 + trunc (255 / 2) = 127. Enabled rows keep the text colour, selected or not.
	struct Case
	{
		bool enabled;
		bool selected;
		Colour text;
		Colour back;
		Colour expected;
	} cases[] = {
		{false, false, red, white, {255, 127, 127, 255}},
		{false, true, red, white, {255, 0, 0, 127}},
		{true, false, red, white, red},
		{true, true, red, white, red},
		// c * 128 / 255 + trunc (b / 2), truncated: 100 -> 50.19 + 127; alpha 128 * 128 / 255 + 127.
		{false, false, {100, 0, 255, 128}, {255, 0, 3, 255}, {177, 0, 129, 191}},
	};
	for (const Case& c : cases)
	{
		CellDrawInfo info = cellInfo (nullptr, {}, c.text, c.back, c.selected);
		Brush brush = ItemModel::makeTextBrush (info, c.enabled);
		EXPECT_EQ (brush.kind, Brush::kSolid);
		EXPECT_EQ (brush.colour, c.expected) << c.enabled << c.selected;
	}

	// Brushes that are not a solid colour count as black text on black.
	CellDrawInfo info = cellInfo (nullptr, {}, red, white, false);
	info.style.textBrush.kind = 7;
	EXPECT_EQ (ItemModel::makeTextBrush (info, true).colour, (Colour {0, 0, 0, 255}));
	// With both brushes replaced, a disabled row mixes black with black, and alpha comes to 128 +
	// 127 = 255, so the result is still opaque black.
	info.style.backBrush.kind = 7;
	EXPECT_EQ (ItemModel::makeTextBrush (info, false).colour, (Colour {0, 0, 0, 255}));
}

TEST (ItemModel, CheckBoxIsASquareOfTheThemeSideCentredOrAtAnEdge)
{
	AutoPtr<GraphicsRecordingPort> port (new GraphicsRecordingPort);
	// The box is 16 units a side and is not cut to a smaller cell: centred in 10 units it starts
	// at (10 - 16) / 2 = -3, at the right edge at 10 - 16 = -6. In a cell of 21 units the 5 spare
	// ones halve to 2, which gives 20 + 2 = 22.
	struct Case
	{
		Rect cell;
		int32_t alignment;
		Rect box;
	} cases[] = {
		{{0, 0, 10, 10}, 0, {-3, -3, 13, 13}},
		{{0, 0, 10, 10}, ItemModel::kCheckBoxLeft, {0, -3, 16, 13}},
		{{0, 0, 10, 10}, ItemModel::kCheckBoxRight, {-6, -3, 10, 13}},
		{{20, 40, 41, 61}, 0, {22, 42, 38, 58}},
	};
	for (const Case& c : cases)
	{
		// Each case needs a fresh log, as the box is looked for in call 0.
		port->clear ();
		ItemModel::drawCheckBox (cellInfo (port, c.cell, {}, {}, false), false, true, c.alignment);
		ASSERT_GT (port->countCalls (), 0);
		EXPECT_EQ (port->getCall (0).rect, c.box);
	}
}

TEST (ItemModel, TitleIsCutToTheCellInTheStyleFontWithExtraStyleBits)
{
	AutoPtr<GraphicsRecordingPort> port (new GraphicsRecordingPort);
	CellDrawInfo info = cellInfo (port, {0, 0, 55, 20}, {255, 0, 0, 255}, {255, 255, 255, 255}, false);
	info.style.font.face = "Sans";
	info.style.font.size = 10; // five units a character

	// Twelve characters need 60 units and the cell has 55, room for eleven: eight of the title and
	// three dots. The row is disabled here, so its red is mixed with the white background.
	ItemModel::drawTitle (info, "A long title", false, GraphicsFont::kBold, IGraphicsPort::kAlignRight);
	ItemModel::drawItemText (info, "A long title", IGraphicsPort::kAlignLeft, true, 0);

	// The extra bits belong to this one draw: the second expected call still has the style's font
	// without them.
	GraphicsFont bold = info.style.font;
	bold.style = GraphicsFont::kBold;
	std::vector<Call> expected = {
		Call::drawText ({0, 0, 55, 20}, "A long t...", bold, {Brush::kSolid, {255, 127, 127, 255}},
	                    IGraphicsPort::kAlignRight),
		Call::drawTextBox ({0, 0, 55, 20}, "A long title", info.style.font, {Brush::kSolid, {255, 0, 0, 255}},
	                       IGraphicsPort::kAlignLeft),
	};
	EXPECT_EQ (port->getCalls (), expected);
}

TEST (ItemModel, IconWithoutImageCoversTheCellAndACentredIconItsOwnSize)
{
	AutoPtr<GraphicsRecordingPort> port (new GraphicsRecordingPort);
	CellDrawInfo info = cellInfo (port, {0, 0, 11, 11}, {}, {}, false);
	// Without an image the whole cell is returned and nothing is drawn.
	EXPECT_EQ (ItemModel::drawIcon (info, nullptr, true, false), (Rect {0, 0, 11, 11}));
	EXPECT_EQ (port->countCalls (), 0);

	AutoPtr<Image> image (new Image (4, 4));
	image->addFrame ("pressed");
	image->addFrame ("normal");
	// Centred, the 4-unit image starts at (11 - 4) / 2 = 3 both ways; the next call fits it to the
	// cell and, being for a disabled row, fades it.
	EXPECT_EQ (ItemModel::drawIcon (info, image, true, false), (Rect {3, 3, 7, 7}));
	EXPECT_EQ (ItemModel::drawIcon (info, image, false, true), (Rect {0, 0, 11, 11}));
	info.rect = {10, 10, 15, 20};
	// The cell is 5 by 10: one spare unit across halves to 0, so x stays 10, and six down halve to
	// 3, so y is 13.
	EXPECT_EQ (ItemModel::drawIcon (info, image, true, false), (Rect {10, 13, 14, 17}));

	// Unscaled in its frame "normal", fitted as it is; faded at 0.4.
	ImageMode faded;
	faded.alpha = 0.4f;
	std::vector<Call> expected = {
		Call::drawImage (image, {0, 0, 4, 4}, {3, 3, 7, 7}, {}),
		Call::drawImage (image, {0, 0, 4, 4}, {0, 0, 11, 11}, faded),
		Call::drawImage (image, {0, 0, 4, 4}, {10, 13, 14, 17}, {}),
	};
	EXPECT_EQ (port->getCalls (), expected);
	// The draws use the frame "normal", yet frame 0 has to be the current one afterwards.
	EXPECT_EQ (image->getCurrentFrame (), 0);
}

TEST (ItemModel, IndexesNameRowsObjectsAndNoneAndModelsAnswerNeutrally)
{
	AutoPtr<ItemModel> model (new ItemModel);
	AutoPtr<Object> object (new Object);

	EXPECT_TRUE (ItemIndex ().isNone ());
	EXPECT_EQ (ItemIndex ().getRow (), -1);
	// Negative rows are kept as given, so -1 is not the only row number that names no row.
	EXPECT_EQ (ItemIndex::row (-5).getRow (), -5);
	EXPECT_EQ (ItemIndex::row (7).getObject (), nullptr);
	EXPECT_EQ (ItemIndex::object (object->asUnknown ()).getRow (), -1);

	EXPECT_EQ (model->getItemObject (ItemIndex::row (0)), nullptr);
	int32_t before = object->getRefCount ();
	IUnknown* found = model->getItemObject (ItemIndex::object (object->asUnknown ()));
	EXPECT_EQ (found, object->asUnknown ());
	// The caller gets a reference of its own, hence the release below.
	EXPECT_EQ (object->getRefCount (), before + 1);
	found->release ();

	EXPECT_EQ (model->countItems (), 0);
	EXPECT_TRUE (model->isItemEnabled (ItemIndex::row (3)));
	EXPECT_TRUE (model->canSelectItem (ItemIndex ()));
	EXPECT_FALSE (model->removeItem (ItemIndex::row (0)));
	EXPECT_EQ (queryAs<IItemModel> (model->asUnknown ()).get (), static_cast<IItemModel*> (model.get ()));

	AutoPtr<IItemView> view = makeItemView ();
	model->attachView (view);
	// Detaching a view other than the attached one, here null, must leave the attachment as it is.
	model->detachView (nullptr);
	EXPECT_EQ (model->getItemView (), view.get ());
	model->detachView (view);
	EXPECT_EQ (model->getItemView (), nullptr);
}

TEST (ItemModel, DoPopupOpensTheMenuUnderTheCellInTheViewsTheme)
{
	Theme theme ("colour.back = #101010\n");
	AutoPtr<IItemView> view = makeItemView ();
	theme.applyTo (view);
	AutoPtr<ItemModel> model (new ItemModel);
	AutoPtr<RecordingMenu> menu (new RecordingMenu);
	EditInfo edit;
	edit.view = view;
	edit.rect = {5, 20, 80, 40};
	AutoPtr<ItemModel::BoxedEditInfo> box (new ItemModel::BoxedEditInfo (edit));
	PopupRecords::reset ();

	// Begins as 9, so that the void seen after the call must come from doPopup.
	Variant result (int64_t (9));
	Message call (CString ("doPopup"), Variant (menu->asUnknown ()), Variant (box->asUnknown ()));
	EXPECT_TRUE (model->invokeMethod (result, call));
	EXPECT_TRUE (result.isVoid ());
	ASSERT_EQ (PopupRecords::count (), 1);
	const PopupRecords::Record& shown = PopupRecords::last ();
	// The left and bottom edges of the edit rectangle {5, 20, 80, 40}.
	EXPECT_EQ (shown.placement.position, (Point {5, 40}));
	EXPECT_EQ (shown.placement.view, view->asView ());
	EXPECT_EQ (shown.placement.parent, view->asView ());
	EXPECT_EQ (shown.placement.maxWidth, 32767);
	EXPECT_EQ (shown.placement.maxHeight, 32767);
	EXPECT_EQ (shown.menuKind, "TreeMenu");
	EXPECT_EQ (shown.theme, static_cast<IUnknown*> (theme.get ()));
	EXPECT_EQ (shown.option, 0);

	// Wrong arguments, or no popup to be had: still true, nothing shown.
	Message swapped (CString ("doPopup"), Variant (box->asUnknown ()), Variant (menu->asUnknown ()));
	Message bare (CString ("doPopup"));
	EXPECT_TRUE (model->invokeMethod (result, swapped));
	EXPECT_TRUE (model->invokeMethod (result, bare));
	PopupRecords::refuseCreation (true);
	EXPECT_TRUE (model->invokeMethod (result, call));
	// The refusal is set through a static call, so it is taken back before other tests run.
	PopupRecords::refuseCreation (false);
	EXPECT_EQ (PopupRecords::count (), 1);

	Message other (CString ("noSuchMethod"));
	EXPECT_FALSE (model->invokeMethod (result, other));
}

TEST (ItemModel, BoxedEditInfoKeepsItsViewAndItsOwnEvent)
{
	AutoPtr<IItemView> view = makeItemView ();
	EditInfo edit;
	edit.view = view;
	edit.rect = {1, 2, 3, 4};
	edit.event = EditEvent::of (mouseAt ({7, 8}, 0x21));
	AutoPtr<ItemModel::BoxedEditInfo> box (new ItemModel::BoxedEditInfo (edit));
	// Changes the source after boxing; the box still has to report {7, 8}.
	edit.event.mouse.where = {0, 0};

	Variant value;
	EXPECT_TRUE (box->getProperty (value, CString ("rect")));
	auto* rect = unknownCast<Boxed::Rect> (value.getObject ());
	ASSERT_NE (rect, nullptr);
	EXPECT_EQ (rect->get (), (Rect {1, 2, 3, 4}));

	EXPECT_TRUE (box->getProperty (value, CString ("editEvent")));
	auto* event = unknownCast<Boxed::MouseEvent> (value.getObject ());
	ASSERT_NE (event, nullptr);
	EXPECT_EQ (event->get ().where, (Point {7, 8}));

	EXPECT_TRUE (box->getProperty (value, CString ("view")));
	EXPECT_EQ (value.getObject (), static_cast<IUnknown*> (view.get ()));

	KeyEvent key;
	key.eventClass = 1;
	edit.event = EditEvent::of (key);
	AutoPtr<ItemModel::BoxedEditInfo> keyBox (new ItemModel::BoxedEditInfo (edit));
	// Begins as 3 to show that the value is cleared. A key event is not handed out as "editEvent",
	// but the property exists, so the answer is true with a void value, while an unknown name
	// gives false.
	value = Variant (int64_t (3));
	EXPECT_TRUE (keyBox->getProperty (value, CString ("editEvent")));
	EXPECT_TRUE (value.isVoid ());
	EXPECT_FALSE (keyBox->getProperty (value, CString ("nothing")));

	// The box keeps the view alive.
	IItemView* kept = view;
	view = nullptr;
	EXPECT_TRUE (keyBox->getProperty (value, CString ("view")));
	EXPECT_EQ (value.getObject (), static_cast<IUnknown*> (kept));
}

TEST (ItemModel, ExtremeCellsImagesAndTextsStayWithinRange)
{
	AutoPtr<GraphicsRecordingPort> port (new GraphicsRecordingPort);
	// This width is 4294967295, too large for int32_t, so a plain 32-bit subtraction would
	// overflow. Centring leaves (4294967295 - 2147483647) / 2 = 1073741824 on the left, which
	// gives the expected -1073741824.
	const Rect huge {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
	CellDrawInfo info = cellInfo (port, huge, {}, {}, false);
	AutoPtr<Image> giant (new Image (INT32_MAX, INT32_MAX));

	ItemModel::drawCheckBox (info, true, false, ItemModel::kCheckBoxRight);
	ItemModel::drawCheckBox (info, true, false, 0);
	EXPECT_EQ (ItemModel::drawIcon (info, giant, true, false),
	           (Rect {-1073741824, -1073741824, 1073741823, 1073741823}));
	info.rect = {INT32_MAX - 1, INT32_MAX - 1, INT32_MAX, INT32_MAX};
	// The cell starts one below the maximum, so adding the image's width must stop at INT32_MAX
	// and not wrap to a negative edge.
	EXPECT_EQ (ItemModel::drawIcon (info, giant, true, false).right, INT32_MAX);
	ItemModel::drawCheckBox (info, false, true, ItemModel::kCheckBoxLeft);
	EXPECT_EQ (port->getCalls ().back ().rect.right, INT32_MAX);

	String longText ("x", 100000);
	info.rect = {0, 0, 40, 20};
	info.style.font.size = 10;
	// At five units a character, 40 units hold eight: five of the text and three dots.
	ItemModel::drawTitle (info, longText, true, 0, 1);
	EXPECT_EQ (port->getCalls ().back ().text, String ("xxxxx..."));
}
