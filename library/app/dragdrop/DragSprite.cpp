/*
 * Builds and draws the picture of a drag: lines of icon and text, sorted by priority, on a themed
 * background. The builder creates its drawable with the first line and fills it through addItem.
 * createSprite lays the lines out, passes the drawable to a new platform sprite and lets go of it,
 * so the next line starts another. Measuring gives a line its size and placeLines its position, so
 * a measured line has to be placed again before the next drawing.
 */
#include "app/DragSprite.h"

#include "app/ViewBox.h"
#include "itemviews/StyleLookup.h"

#include "core/portable/Truncate.h"
#include "core/values/CString.h"
#include "platform/gui/Image.h"
#include "platform/gui/ThemePainter.h"
#include "platform/system/PlugInManager.h"

#include <algorithm>
#include <climits>

// Drawables come only from a sprite builder: by name a plain Object.
DEFINE_CLASS_RECORD (
	StandardSpriteDrawable, Object, "StandardSpriteDrawable", [] () -> Object* { return new Object; }, nullptr, false);

namespace {

// Ordinary lines need priorities above this value, because setText takes a first line at or below
// it for the head that layout inserts.
constexpr int32_t kHeadPriority = -100;

// Takes 64-bit operands, so that the sum is formed without overflow before it is limited to int32.
int32_t saturatedSum (int64_t a, int64_t b)
{
	return Core::saturateToInt32 (a + b);
}

} // namespace

//------------------------------------------------------------------------------------------------
// SpriteItem

SpriteItem::SpriteItem (IImage* icon, const String& text, int32_t priority, const Font& font, Colour colour)
: priority (priority),
  text (text),
  font (font),
  colour (colour)
{
	setIcon (icon);
}

SpriteItem::~SpriteItem ()
{
	if (icon)
		icon->release ();
}

void SpriteItem::setIcon (IImage* image)
{
	// The new image is retained before the old one is released, so setting the same image again
	// cannot destroy it in between.
	if (image)
		image->retain ();
	if (icon)
		icon->release ();
	icon = image;
}

// Leaves the line's size in rect. An icon widens the text by iconWidth and keeps the height at
// iconSize or more: a text of 80 by 14 with an icon width of 20 and an icon size of 16 gives 100
// by 16.
void SpriteItem::measure ()
{
	Font::measureText (rect, text, font);
	if (!icon)
		return;
	rect.right = saturatedSum (rect.right, iconWidth ());
	rect.bottom = std::max (rect.bottom, rect.top + iconSize ());
}

//------------------------------------------------------------------------------------------------
// StandardSpriteDrawable

StandardSpriteDrawable::StandardSpriteDrawable () = default;

StandardSpriteDrawable::~StandardSpriteDrawable ()
{
	// The list owns the creation reference of its lines.
	for (SpriteItem* line : lines)
		line->release ();
	if (background)
		background->release ();
}

tresult StandardSpriteDrawable::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Object, ISpriteDrawable> (this, iid, object);
}

void StandardSpriteDrawable::setBackground (IImage* image)
{
	if (image)
		image->retain ();
	if (background)
		background->release ();
	background = image;
}

void StandardSpriteDrawable::addLine (IImage* icon, const String& text, int32_t priority, const Font& font,
                                      Colour colour)
{
	auto* line = new SpriteItem (icon, text, priority, font, colour);
	line->measure ();
	// A priority at or above the highest so far is appended. A lower one goes before the first
	// line with a greater priority: adding 2 to 0 and 5 gives 0, 2, 5. Lines of equal priority
	// keep the order in which they were added.
	if (highestPriority > priority)
	{
		auto place = std::find_if (lines.begin (), lines.end (),
		                           [&] (const SpriteItem* other) { return other->priority > priority; });
		lines.insert (place, line);
	}
	else
	{
		lines.push_back (line);
		highestPriority = priority;
	}
}

bool StandardSpriteDrawable::hasItemWithPriority (int32_t priority) const
{
	return std::any_of (lines.begin (), lines.end (),
	                    [&] (const SpriteItem* line) { return line->priority == priority; });
}

const SpriteItem* StandardSpriteDrawable::getLine (int32_t index) const
{
	return index >= 0 && index < countLines () ? lines[size_t (index)] : nullptr;
}

// Returns false without lines, which keeps createSprite from making an empty sprite. Bit 0 of the
// flags turns off the arrangement for a single item.
bool StandardSpriteDrawable::layout (int32_t flags)
{
	if (lines.empty ())
		return false;
	// A title is a bold line without an icon; next to one, a single other line still counts as a
	// single item.
	auto isTitle = [] (const SpriteItem* line) { return !line->icon && (line->font.style & Font::kBold); };
	if (!(flags & 1))
	{
		// A single dragged item shows one large icon with its texts to its right.
		SpriteItem* item = nullptr;
		if (lines.size () == 1)
			item = lines[0];
		else if (lines.size () == 2 && (isTitle (lines[0]) || isTitle (lines[1])))
			item = isTitle (lines[0]) ? lines[1] : lines[0];
		if (item && item->icon)
		{
			// This reference keeps the image alive while the lines drop theirs, until the head
			// line takes it.
			AutoPtr<IImage> icon = AutoPtr<IImage>::shared (item->icon);
			for (SpriteItem* line : lines)
				line->setIcon (nullptr);
			auto* head = new SpriteItem (icon, String (), kHeadPriority, Font::getDefaultFont (), {0, 0, 0, 255});
			head->flags = SpriteItem::kLargeIcon | SpriteItem::kContinueRight;
			head->measure ();
			// Put in front directly rather than through addLine, which would leave it without the
			// flags set above.
			lines.insert (lines.begin (), head);
		}
	}
	placeLines ();
	return true;
}

// Stacks the lines downwards, except that a line with kContinueRight sends the next one to its
// right, and later lines stay in that column. With a spacing of 4, a head of 48 by 48 is followed
// by a line of 60 by 14 at (52, 0) and another at (52, 18). The extent is then 112 by 48, and a
// margin of 5 makes it 122 by 58.
void StandardSpriteDrawable::placeLines ()
{
	width = 0;
	height = 0;
	Point position;
	for (SpriteItem* line : lines)
	{
		int32_t lineWidth = line->rect.getWidth ();
		int32_t lineHeight = line->rect.getHeight ();
		// Only the size of the old rect is used, so lines that were placed before can be placed
		// again.
		line->rect = {position.x, position.y, saturatedSum (position.x, lineWidth),
		              saturatedSum (position.y, lineHeight)};
		width = std::max (width, line->rect.right);
		height = std::max (height, line->rect.bottom);
		if (line->flags & SpriteItem::kContinueRight)
			position = {saturatedSum (line->rect.right, spacing), line->rect.top};
		else
			position = {line->rect.left, saturatedSum (line->rect.bottom, spacing)};
	}
	// The margin is added on both sides, but an empty extent stays at zero.
	if (width > 0 || height > 0)
	{
		width = saturatedSum (width, 2 * int64_t (margin));
		height = saturatedSum (height, 2 * int64_t (margin));
	}
}

bool StandardSpriteDrawable::setText (int32_t index, const String& text)
{
	// Callers count their own lines: with a head line in front, their index 0 is entry 1 here.
	if (!lines.empty () && lines[0]->priority < kHeadPriority + 1)
		index++;
	if (index < 0 || index >= countLines ())
		return false;
	SpriteItem* line = lines[size_t (index)];
	// An unchanged text also returns false, which spares updateText a refresh.
	if (line->text == text)
		return false;
	line->text = text;
	// The new text may change the line's size, which shifts the lines after it and the total
	// extent, so all are placed again.
	line->measure ();
	placeLines ();
	return true;
}

void StandardSpriteDrawable::draw (IGraphicsPort* port, const Rect& rect)
{
	if (!port)
		return;
	// A painter set on the drawable takes precedence over the global one.
	IThemePainter* themePainter = painter ? painter : GetThemePainter ();
	if (background)
		themePainter->drawImage (port, background, -1, {0, 0, width, height}, nullptr, 0);
	else
	{
		port->fillRect (rect, {Brush::kSolid, backColour});
		if (borderWidth > 0)
			port->frameRect (rect, {Pen::kSolid, borderColour, borderWidth});
	}
	for (const SpriteItem* line : lines)
	{
		// Line rects are relative to the content's corner. The shift by the target's corner and
		// the margin is made on a copy, so the next drawing starts from the same layout: a left of
		// 52 in a target at 10 with a margin of 5 is drawn at 67.
		Rect where = line->rect;
		int32_t dx = saturatedSum (rect.left, margin);
		int32_t dy = saturatedSum (rect.top, margin);
		where = {saturatedSum (where.left, dx), saturatedSum (where.top, dy), saturatedSum (where.right, dx),
		         saturatedSum (where.bottom, dy)};
		// The icon fills a square of iconSize, and the text starts iconWidth further right, the
		// same amount that measure added.
		if (line->icon)
		{
			int32_t size = line->iconSize ();
			themePainter->drawImage (port, line->icon, -1, {where.left, where.top, where.left + size, where.top + size},
			                         nullptr, 0);
			where.left = saturatedSum (where.left, line->iconWidth ());
		}
		port->drawText (where, line->text, line->font, {Brush::kSolid, line->colour}, IGraphicsPort::kAlignLeft);
	}
}

//------------------------------------------------------------------------------------------------
// DragSpriteBuilder

DragSpriteBuilder::DragSpriteBuilder (IView* view)
: view (view)
{}

DragSpriteBuilder::~DragSpriteBuilder ()
{
	if (drawable)
		drawable->release ();
}

void DragSpriteBuilder::copySettings (const DragSpriteBuilder& other)
{
	font = other.font;
	colour = other.colour;
	count = other.count;
}

IUnknown* DragSpriteBuilder::getSpriteStyle () const
{
	// Without a view there is no theme to ask, so the default style steps in.
	IUnknown* theme = view ? StyleLookup::themeOf (view) : ViewBox::getDefaultStyle ();
	return StyleLookup::subStyle (theme, CString ("Standard.Sprite"));
}

IImage* DragSpriteBuilder::getWarningIcon () const
{
	return StyleLookup::image (getSpriteStyle (), CString ("warningicon"));
}

StandardSpriteDrawable* DragSpriteBuilder::getDrawable ()
{
	// Created once and then reused until createSprite lets go of it; without a view the result is
	// null.
	if (drawable || !view)
		return drawable;
	IUnknown* style = getSpriteStyle ();
	drawable = new StandardSpriteDrawable;
	drawable->setPainter (GetThemePainter ());
	// Creating the drawable also loads the builder's own font and colour, which addItem uses for
	// lines without their own. The last argument of these lookups is the fallback value.
	font = Font (StyleLookup::font (style, CString ("textfont"), Font::getDefaultFont ()));
	colour = StyleLookup::colour (style, CString ("textcolor"), {0, 0, 0, 255});
	drawable->backColour = StyleLookup::colour (style, CString ("backcolor"), {255, 255, 255, 255});
	AutoPtr<IImage> background (StyleLookup::image (style, CString ("background")));
	// The drawable takes its own reference, so the AutoPtr can drop the one held here.
	drawable->setBackground (background);
	drawable->margin = Core::saturateToInt32 (StyleLookup::metric (style, CString ("margin"), drawable->margin));
	drawable->spacing = Core::saturateToInt32 (StyleLookup::metric (style, CString ("spacing"), drawable->spacing));
	drawable->borderWidth = float (StyleLookup::metric (style, CString ("border"), 0.));
	drawable->borderColour = StyleLookup::colour (style, CString ("bordercolor"), {0, 0, 0, 255});
	return drawable;
}

bool DragSpriteBuilder::addItem (IImage* icon, const String& text, int32_t priority, const Font* lineFont,
                                 const Colour* lineColour)
{
	// Lines are shown while the count is below the limit. The one that meets the limit becomes
	// "..." without an icon, and later ones are merely counted. With a limit of 10 and a count
	// starting at 0, the eleventh item adds the dots. The result is false from there on.
	bool shown = count < kMaxLines;
	if (count <= kMaxLines)
		if (StandardSpriteDrawable* target = getDrawable ())
		{
			const Font& useFont = lineFont ? *lineFont : font;
			Colour useColour = lineColour ? *lineColour : colour;
			if (shown)
				target->addLine (icon, text, priority, useFont, useColour);
			else
				target->addLine (nullptr, String ("..."), priority, useFont, useColour);
		}
	// The count stops at the top of its range; overflowing would be undefined and could let lines
	// in again.
	if (count < INT32_MAX)
		count++;
	return shown;
}

bool DragSpriteBuilder::addText (const String& text, int32_t priority, const Font* lineFont, const Colour* lineColour)
{
	return addItem (nullptr, text, priority, lineFont, lineColour);
}

void DragSpriteBuilder::addBoldItem (IImage* icon, const String& text, int32_t priority)
{
	// Called for its side effect: it loads the theme's font and colour, which the next lines copy
	// and pass on.
	getDrawable ();
	Font bold (font);
	bold.style |= Font::kBold;
	addItem (icon, text, priority, &bold, &colour);
}

void DragSpriteBuilder::addBoldText (const String& text, int32_t priority)
{
	addBoldItem (nullptr, text, priority);
}

int32_t DragSpriteBuilder::getHighestPriority () const
{
	return drawable ? drawable->getHighestPriority () : 0;
}

bool DragSpriteBuilder::hasItemWithPriority (int32_t priority) const
{
	return drawable && drawable->hasItemWithPriority (priority);
}

ISprite* DragSpriteBuilder::createSprite (int32_t flags)
{
	if (!view)
		return nullptr;
	StandardSpriteDrawable* target = getDrawable ();
	// Sizes are known after layout, so it has to come before the sprite is initialized with them.
	if (!target || !target->layout (flags))
		return nullptr;
	ISprite* sprite = GetPlugInManager ()->createObject<ISprite> (ISprite::kClassID);
	if (!sprite)
		return nullptr;
	sprite->initialize (view, {0, 0, target->getWidth (), target->getHeight ()}, target, 1);
	// The builder gives up its reference and starts afresh with the next line; updateText later
	// reaches the drawable through the sprite.
	drawable->release ();
	drawable = nullptr;
	return sprite;
}

void DragSpriteBuilder::updateText (ISprite* sprite, int32_t index, const String& text)
{
	if (!sprite)
		return;
	// A sprite with another kind of drawable, or a text that did not change, is left alone.
	auto* target = unknownCast<StandardSpriteDrawable> (sprite->getDrawable ());
	if (!target || !target->setText (index, text))
		return;
	const Rect& current = sprite->getSize ();
	// The top left corner stays where it is, and the new extent moves the right and bottom edges.
	Rect resized {current.left, current.top, saturatedSum (current.left, target->getWidth ()),
	              saturatedSum (current.top, target->getHeight ())};
	// With an equal extent a refresh is enough to show the new text.
	if (resized == current)
		sprite->refresh ();
	else
		sprite->setSize (resized);
}
