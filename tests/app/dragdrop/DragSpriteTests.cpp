/*
 * Checks how DragSpriteBuilder turns lines of text and icons into a drag sprite, down to exact
 * rectangles and drawing calls. Lines gather in a StandardSpriteDrawable owned by the builder;
 * createSprite lays them out and hands the drawable over to the sprite, after which updateText
 * changes lines through the sprite. A test that wants to adjust or inspect the drawable therefore
 * has to fetch it before createSprite. Expected sizes follow from the font size, a spacing of 2
 * between parts and a margin of 3 on each side.
 */
#include "app/DragSprite.h"

#include "../AppTestSupport.h"

#include "core/values/CString.h"
#include "platform/gui/GraphicsRecordingPort.h"
#include "platform/gui/Image.h"
#include "platform/gui/View.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Call = GraphicsRecordingPort::Call;

namespace {

/** A plain view to drag over, without a theme: the sprite's defaults. */
class SpriteFixture: public ::testing::Test
{
protected:
	AutoPtr<IView> view {ViewClasses::create (ViewClasses::kView)};
	// Must stay below view: members are initialised in the order of declaration, and the builder
	// is constructed from the view.
	DragSpriteBuilder builder {view};

	// The size fixes the expected numbers: a line is as high as the size and each character half
	// as wide, so "abc" at size 10 measures 15 by 10.
	static Font fontOfSize (float size)
	{
		Font font;
		font.size = size;
		return font;
	}
	std::vector<std::string> texts ()
	{
		std::vector<std::string> out;
		StandardSpriteDrawable* drawable = builder.getDrawable ();
		// The drawable can be null, as for a builder without a view; the list is then empty.
		for (int32_t i = 0; drawable && i < drawable->countLines (); i++)
			out.push_back (MutableCString (drawable->getLine (i)->text).str ());
		return out;
	}
};

} // namespace

TEST_F (SpriteFixture, TheHundredAndFirstLineShowsAsDotsAndLaterOnesAreDropped)
{
	for (int32_t i = 1; i <= 100; i++)
		EXPECT_TRUE (builder.addText (String ().appendIntValue (i), 0)) << i;
	// The return value tells whether the line itself was taken. The 101st call answers false yet
	// still leaves the line of dots.
	EXPECT_FALSE (builder.addText ("101", 0));
	for (int32_t i = 0; i < 5000; i++)
		EXPECT_FALSE (builder.addText ("later", 0));
	std::vector<std::string> shown = texts ();
	ASSERT_EQ (shown.size (), 101u);
	EXPECT_EQ (shown[99], "100");
	EXPECT_EQ (shown[100], "...");
	// The count includes refused lines: 100 + 1 + 5000.
	EXPECT_EQ (builder.getCount (), 5101);
}

TEST_F (SpriteFixture, LinesAreOrderedByPriorityKeepingTheOrderOfEqualOnes)
{
	// Added out of order on purpose: the two lines of priority 5 surround lower ones, so both the
	// sorting and the stable order of equals show.
	builder.addText ("5 first", 5);
	builder.addText ("1", 1);
	builder.addText ("5 second", 5);
	builder.addText ("3", 3);
	EXPECT_EQ (texts (), (std::vector<std::string> {"1", "3", "5 first", "5 second"}));
	EXPECT_EQ (builder.getHighestPriority (), 5);
	EXPECT_TRUE (builder.hasItemWithPriority (3));
	EXPECT_FALSE (builder.hasItemWithPriority (4));
}

TEST_F (SpriteFixture, TwoStackedLinesMakeTheSpriteTheirHeightsPlusSpacingAndMargins)
{
	Font fourteen = fontOfSize (14);
	Font sixteen = fontOfSize (16);
	builder.addText ("ab", 0, &fourteen);
	builder.addText ("abcd", 0, &sixteen);
	AutoPtr<ISprite> sprite (builder.createSprite (0));
	ASSERT_NE (sprite, nullptr);
	// 14 + 2 + 16 + 2 * 3 high; the wider line (4 * 8) + 6 wide.
	EXPECT_EQ (sprite->getSize (), (Rect {0, 0, 38, 38}));
	EXPECT_EQ (sprite->getView (), view.get ());
	EXPECT_EQ (sprite->getFlags (), 1);
	EXPECT_FLOAT_EQ (sprite->getDrawable ()->getOpacity (), 0.8f);
	// The builder has let its drawable go to the sprite.
	EXPECT_EQ (builder.getHighestPriority (), 0);
}

TEST_F (SpriteFixture, ASingleItemShowsALargeIconAndSeveralKeepSmallOnes)
{
	AutoPtr<Image> icon (new Image (16, 16));
	Font ten = fontOfSize (10);
	builder.addItem (icon, "abc", 0, &ten);
	StandardSpriteDrawable* single = builder.getDrawable ();
	// Taken before createSprite moves the drawable out of the builder, so the test can go on
	// reading it; the release further down balances it.
	single->retain ();
	AutoPtr<ISprite> sprite (builder.createSprite (0));
	ASSERT_EQ (single->countLines (), 2);
	const SpriteItem* head = single->getLine (0);
	EXPECT_EQ (head->icon, static_cast<IImage*> (icon.get ()));
	EXPECT_EQ (head->flags, uint32_t (SpriteItem::kLargeIcon | SpriteItem::kContinueRight));
	EXPECT_EQ (head->rect, (Rect {0, 0, 34, 32}));
	EXPECT_EQ (single->getLine (1)->icon, nullptr);
	// The text to the right of the icon, after the spacing.
	EXPECT_EQ (single->getLine (1)->rect.left, 36);
	EXPECT_EQ (single->getLine (1)->rect.top, 0);
	// Line indexes count past the large icon. The line is measured anew
	// without the icon it gave away: the sprite narrows; a text of the same
	// width then refreshes it in place.
	EXPECT_EQ (sprite->getSize (), (Rect {0, 0, 75, 38}));
	DragSpriteBuilder::updateText (sprite, 0, "xyz");
	EXPECT_EQ (single->getLine (1)->text, String ("xyz"));
	EXPECT_EQ (sprite->getSize (), (Rect {0, 0, 57, 38}));
	// A change of size is not counted as a refresh; only the second update, which keeps the width
	// at 15, is.
	EXPECT_EQ (sprite->countRefreshes (), 0);
	DragSpriteBuilder::updateText (sprite, 0, "XYZ");
	EXPECT_EQ (sprite->countRefreshes (), 1);
	single->release ();

	DragSpriteBuilder two (view);
	two.addItem (icon, "a", 0, &ten);
	two.addItem (icon, "b", 0, &ten);
	StandardSpriteDrawable* both = two.getDrawable ();
	both->retain ();
	AutoPtr<ISprite> twoSprite (two.createSprite (0));
	ASSERT_EQ (both->countLines (), 2);
	// Icon 16, spacing 2 and one character of 5 make 23. The second line starts at 16 + 2 = 18.
	EXPECT_EQ (both->getLine (0)->rect, (Rect {0, 0, 23, 16}));
	EXPECT_EQ (both->getLine (1)->rect, (Rect {0, 18, 23, 34}));
	both->release ();

	// Flag bit 0 keeps a single icon small.
	DragSpriteBuilder small (view);
	small.addItem (icon, "a", 0, &ten);
	AutoPtr<ISprite> smallSprite (small.createSprite (1));
	// The same 23 by 16 line as above, plus 6 for the margins in both directions.
	EXPECT_EQ (smallSprite->getSize (), (Rect {0, 0, 29, 22}));
}

TEST_F (SpriteFixture, NoLinesOrNoViewMakeNoSprite)
{
	EXPECT_EQ (builder.createSprite (0), nullptr);
	DragSpriteBuilder loose;
	// Without a view the line is still accepted and counted, but no drawable is made to hold it.
	EXPECT_TRUE (loose.addText ("dropped", 0));
	EXPECT_EQ (loose.getDrawable (), nullptr);
	EXPECT_EQ (loose.createSprite (0), nullptr);
	EXPECT_EQ (loose.getCount (), 1);
}

TEST_F (SpriteFixture, DrawsFillFrameAndLinesMovedByTheMargin)
{
	AutoPtr<Image> icon (new Image (16, 16));
	Font ten = fontOfSize (10);
	Colour red {255, 0, 0, 255};
	builder.addText ("title", 0, &ten, &red);
	builder.addItem (icon, "item", 1, &ten);
	StandardSpriteDrawable* drawable = builder.getDrawable ();
	// Set before createSprite, while the drawable is still reachable through the builder. The
	// border does not move the lines: they start at the margin of 3 with a border of 2.
	drawable->borderWidth = 2;
	drawable->backColour = {1, 2, 3, 4};
	AutoPtr<ISprite> sprite (builder.createSprite (0));
	AutoPtr<GraphicsRecordingPort> port (new GraphicsRecordingPort);

	sprite->render (port);

	// Drawing uses the sprite's own coordinates, so the area starts at 0, 0 wherever the sprite
	// is.
	Rect all {0, 0, sprite->getSize ().getWidth (), sprite->getSize ().getHeight ()};
	// The order matters, as the lists are compared call by call: fill, frame, then the lines from
	// the top. The second line starts at 3 + 10 + 2 = 15, and its text at 3 + 16 + 2 = 21, after
	// the icon.
	std::vector<Call> expected = {
		Call::fillRect (all, {Brush::kSolid, {1, 2, 3, 4}}),
		Call::frameRect (all, {Pen::kSolid, {0, 0, 0, 255}, 2}),
		Call::drawText ({3, 3, 28, 13}, "title", ten, {Brush::kSolid, red}, 1),
		Call::drawImage (icon, {0, 0, 16, 16}, {3, 15, 19, 31}, {}),
		Call::drawText ({21, 15, 41, 31}, "item", ten, {Brush::kSolid, {0, 0, 0, 255}}, 1),
	};
	EXPECT_EQ (port->getCalls (), expected);

	// A changed text resizes the sprite; the same text changes nothing.
	DragSpriteBuilder::updateText (sprite, 1, "a much longer item");
	// Icon and spacing take 18, the 18 characters 5 each, and the margins 6, which makes 114.
	EXPECT_EQ (sprite->getSize ().getWidth (), 18 + 18 * 5 + 6);
	DragSpriteBuilder::updateText (sprite, 1, "a much longer item");
	// Neither an index past the last line nor a null sprite has an effect.
	DragSpriteBuilder::updateText (sprite, 7, "none");
	DragSpriteBuilder::updateText (nullptr, 0, "none");
	EXPECT_EQ (sprite->countRefreshes (), 0);
}

TEST_F (SpriteFixture, ABackgroundImageReplacesFillAndFrame)
{
	AutoPtr<Image> background (new Image (8, 8));
	Font ten = fontOfSize (10);
	builder.addText ("ab", 0, &ten);
	StandardSpriteDrawable* drawable = builder.getDrawable ();
	drawable->setBackground (background);
	drawable->borderWidth = 1;
	AutoPtr<ISprite> sprite (builder.createSprite (0));
	AutoPtr<GraphicsRecordingPort> port (new GraphicsRecordingPort);

	sprite->render (port);

	// The 8 by 8 image is stretched over the whole sprite, 10 + 6 in each direction. No frame is
	// drawn although borderWidth is 1.
	std::vector<Call> expected = {
		Call::drawImage (background, {0, 0, 8, 8}, {0, 0, 16, 16}, {}),
		Call::drawText ({3, 3, 13, 13}, "ab", ten, {Brush::kSolid, {0, 0, 0, 255}}, 1),
	};
	EXPECT_EQ (port->getCalls (), expected);
}

TEST_F (SpriteFixture, BoldLinesUseTheBuildersFontMadeBold)
{
	builder.addBoldText ("Title", 0);
	// A null icon is allowed and still gives one line.
	builder.addBoldItem (nullptr, "More", 1);
	StandardSpriteDrawable* drawable = builder.getDrawable ();
	ASSERT_EQ (drawable->countLines (), 2);
	EXPECT_TRUE (drawable->getLine (0)->font.style & Font::kBold);
	EXPECT_EQ (drawable->getLine (0)->font.face, builder.getFont ().face);
	EXPECT_EQ (drawable->getLine (1)->colour, builder.getColour ());
}
