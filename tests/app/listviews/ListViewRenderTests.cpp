#include "app/DragSprite.h"
#include "app/ListViewModel.h"

#include "../itemviews/ItemViewTestSupport.h"

#include "platform/gui/ColumnList.h"
#include "platform/gui/GraphicsImagePort.h"
#include "platform/gui/Image.h"
#include "storage/files/TestFolder.h"

#include <gtest/gtest.h>

#include <string>

using namespace ItemViewTest;

namespace {

const Colour kWhite {255, 255, 255, 255};
const Colour kRed {255, 0, 0, 255};
const Colour kGreen {0, 200, 0, 255};
const Colour kBlue {0, 0, 255, 255};
const Colour kSelectBack {0x30, 0x60, 0xC0, 0xFF};
const Colour kCheckMark {64, 64, 64, 255};

/** Writes a PNG of stacked bands, each 10 x height in its colour. */
std::string writeStrip (TestSupport::TestFolder& folder, const char* name, std::initializer_list<Colour> bands,
                        int32_t height)
{
	AutoPtr<GraphicsImagePort> port (new GraphicsImagePort (10, height * int32_t (bands.size ())));
	int32_t top = 0;
	for (Colour colour : bands)
	{
		port->fillRect ({0, top, 10, top + height}, {Brush::kSolid, colour});
		top += height;
	}
	std::string path = folder / name;
	EXPECT_TRUE (port->writePng (path.c_str ()));
	return path;
}

} // namespace

TEST (ListViewRender, FiveRowsOfCheckIconTitleAndEditColumnsOnCairo)
{
	TestSupport::TestFolder folder;
	writeStrip (folder, "select.png", {kGreen, kBlue}, 10);
	std::string iconPath = writeStrip (folder, "icon.png", {kRed}, 10);
	std::string themeText = "metric.checkboxsize = 16\n"
							"colour.itemSelectBackColor = #3060C0FF\n"
							"image.itemSelectIcon = select.png | normal normalOn\n";
	IVisualStyle* style = nullptr;
	std::string themeFolder = folder / "";
	ASSERT_EQ (GetThemeManager ()->parseTheme (style, themeText.data (), int64_t (themeText.size ()),
	                                           String (TextEncoding::kUTF8, themeFolder.c_str ())),
	           kResultOk);
	AutoPtr<Image> icon = Image::readPng (iconPath.c_str ());
	ASSERT_TRUE (icon);

	AutoPtr<ListViewModel> model (new ListViewModel);
	IColumnList* columns = model->getColumns ();
	columns->addColumn (20, String (), CString ("check"), 0, 0);
	columns->addColumn (20, String (), CString ("icon"), 0, 0);
	columns->addColumn (120, String ("Name"), CString ("title"), 0, 0);
	columns->addColumn (40, String (), CString ("edit"), 0, 0);
	for (int32_t row = 0; row < 5; row++)
	{
		auto* item = new ListViewItem (String ("Speaker ").appendIntValue (row + 1));
		item->checked = row % 2 == 1;
		item->setIcon (icon);
		model->addItem (item);
	}
	AutoPtr<IItemView> view = makeItemView ();
	ViewBox (view->asView ()).setTheme (style);
	view->setModel (model);
	AutoPtr<IItemViewDriver> driver = driverOf (view);
	driver->setRowHeight (20);

	AutoPtr<GraphicsImagePort> port (new GraphicsImagePort (200, 100));
	port->setMode (0);
	port->fillRect ({0, 0, 200, 100}, {Brush::kSolid, kWhite});
	driver->draw (port, {0, 0, 200, 100});
	std::string path = folder / "list.png";
	ASSERT_TRUE (port->writePng (path.c_str ()));
	AutoPtr<GraphicsImagePort> read = GraphicsImagePort::readPng (path.c_str ());
	ASSERT_TRUE (read);

	for (const GraphicsImagePort* image : {port.get (), read.get ()})
	{
		// Check boxes: 16 square centred in 20 x 20 cells (2..17), marked when checked.
		EXPECT_EQ (image->getPixel (2, 2), kCheckMark) << "the box's frame";
		EXPECT_EQ (image->getPixel (4, 4), kWhite) << "inside an unchecked box";
		EXPECT_EQ (image->getPixel (10, 30), kCheckMark) << "the mark of a checked box";
		EXPECT_EQ (image->getPixel (10, 10), kWhite);
		// The icon fitted into its whole cell, 20 x 20 from a 10 x 10 image.
		EXPECT_EQ (image->getPixel (21, 41), kRed);
		EXPECT_EQ (image->getPixel (38, 58), kRed);
		// The edit cell: its back colour, the selection icon centred (10 x 10
		// at 175..184, 5..14), its frame "normal" unchecked, "normalOn" checked.
		EXPECT_EQ (image->getPixel (162, 2), kSelectBack);
		EXPECT_EQ (image->getPixel (198, 97), kSelectBack);
		EXPECT_EQ (image->getPixel (180, 10), kGreen);
		EXPECT_EQ (image->getPixel (180, 30), kBlue);
		EXPECT_EQ (image->getPixel (180, 90), kGreen);
	}
	EXPECT_EQ (style->getImageObject (CString ("itemSelectIcon"))->getCurrentFrame (), 0);

	view->setModel (nullptr);
	GetThemeManager ()->unloadTheme (style);
}

TEST (ListViewRender, DisabledIconsAndSpritesOnCairo)
{
	TestSupport::TestFolder folder;
	std::string iconPath = writeStrip (folder, "icon.png", {kRed}, 10);
	AutoPtr<Image> icon = Image::readPng (iconPath.c_str ());
	ASSERT_TRUE (icon);
	AutoPtr<GraphicsImagePort> port (new GraphicsImagePort (120, 60));
	port->setMode (0);
	port->fillRect ({0, 0, 120, 60}, {Brush::kSolid, kWhite});

	// A disabled icon at opacity 0.4 over white.
	CellDrawInfo info;
	info.port = port;
	info.rect = {0, 0, 20, 20};
	ItemModel::drawIcon (info, icon, false, true);
	Colour faded = port->getPixel (10, 10);
	EXPECT_EQ (faded.red, 255);
	EXPECT_NEAR (faded.green, 153, 1);
	EXPECT_NEAR (faded.blue, 153, 1);

	// A sprite of one item: a large icon on the back colour, the margin around it.
	AutoPtr<IView> view (ViewClasses::create (ViewClasses::kView));
	DragSpriteBuilder builder (view);
	builder.addItem (icon, "Speaker", 0);
	AutoPtr<ISprite> sprite (builder.createSprite (0));
	ASSERT_NE (sprite, nullptr);
	AutoPtr<GraphicsImagePort> picture (
		new GraphicsImagePort (sprite->getSize ().getWidth (), sprite->getSize ().getHeight ()));
	picture->setMode (0);
	sprite->render (picture);
	EXPECT_TRUE (picture->writePng ((folder / "sprite.png").c_str ()));
	EXPECT_EQ (picture->getPixel (1, 1), kWhite) << "the margin shows the back colour";
	EXPECT_EQ (picture->getPixel (3, 3), kRed) << "the icon's first pixel";
	EXPECT_EQ (picture->getPixel (34, 34), kRed) << "its last: 32 x 32";
	EXPECT_EQ (picture->getPixel (35, 20), kWhite);
}
