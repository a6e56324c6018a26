#pragma once
// The picture beside the mouse while something is dragged: a box of text
// lines, each with an optional icon, in the colours and font of the visual
// style "Standard.Sprite". A DragSpriteBuilder collects the lines while a
// drag is prepared (at most 100; the 101st becomes "..."), a
// StandardSpriteDrawable lays them out and draws them, and the GUI's sprite
// floats the drawable above the view.

#include "app/Font.h"

#include "core/object/Object.h"
#include "core/portable/RefCounted.h"
#include "core/values/String.h"
#include "platform/guiapi/GraphicsTypes.h"
#include "platform/gui/Sprite.h"

#include <cstdint>
#include <vector>

struct IImage;
struct IView;
struct IThemePainter;

/** One line of a sprite. */
struct SpriteItem: RefCounted
{
	enum Flags : uint32_t
	{
		kContinueRight = 1 << 0, ///< the next line follows to the right, not below
		kLargeIcon = 1 << 1      ///< a 32 x 32 icon instead of 16 x 16
	};

	SpriteItem (IImage* icon, const String& text, int32_t priority, const Font& font, Colour colour);
	~SpriteItem () override;

	int32_t iconSize () const { return (flags & kLargeIcon) ? 32 : 16; }
	/** The icon's size and the gap after it: 18 or 34. */
	int32_t iconWidth () const { return iconSize () + 2; }
	/** The text's bounds in the font, widened for the icon. */
	void measure ();
	void setIcon (IImage* image);

	Rect rect;
	int32_t priority;
	String text;
	Font font;
	Colour colour;
	IImage* icon = nullptr;
	uint32_t flags = 0;
};

class StandardSpriteDrawable: public Object,
							  public ISpriteDrawable
{
	DECLARE_CLASS (StandardSpriteDrawable, Object)

public:
	StandardSpriteDrawable ();
	~StandardSpriteDrawable () override;

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (Object)

	/** A measured line, before the first line of a higher priority (after
	    those of the same one). */
	void addLine (IImage* icon, const String& text, int32_t priority, const Font& font, Colour colour);
	/** The final arrangement; flags bit 0 keeps a single item's icon small.
	    False without lines. */
	bool layout (int32_t flags);
	/** The index counts the lines after a leading large icon; true when the
	    text changed (and the lines were placed again). */
	bool setText (int32_t index, const String& text);

	void draw (IGraphicsPort* port, const Rect& rect) override;
	float getOpacity () override { return 0.8f; }
	void onIdle () override {}

	int32_t getWidth () const { return width; }
	int32_t getHeight () const { return height; }
	int32_t getHighestPriority () const { return highestPriority; }
	bool hasItemWithPriority (int32_t priority) const;
	int32_t countLines () const { return int32_t (lines.size ()); }
	/** Null outside 0..count-1. */
	const SpriteItem* getLine (int32_t index) const;

	Colour backColour {0, 0, 0, 255};
	Colour borderColour {0, 0, 0, 255};
	float borderWidth = 0.f;
	int32_t margin = 3;
	int32_t spacing = 2;
	/** Retained; drawn instead of fill and border when set. */
	void setBackground (IImage* image);
	void setPainter (IThemePainter* themePainter) { painter = themePainter; }

private:
	IImage* background = nullptr;
	int32_t width = 0;
	int32_t height = 0;
	int32_t highestPriority = -1;
	std::vector<SpriteItem*> lines;
	IThemePainter* painter = nullptr;

	void placeLines ();
};

class DragSpriteBuilder
{
public:
	static constexpr int32_t kMaxLines = 100;

	explicit DragSpriteBuilder (IView* view = nullptr);
	~DragSpriteBuilder ();
	DragSpriteBuilder (const DragSpriteBuilder&) = delete;
	DragSpriteBuilder& operator= (const DragSpriteBuilder&) = delete;

	/** Font, colour and count of another builder; no drawable. */
	void copySettings (const DragSpriteBuilder& other);

	/** A line; null font or colour take the builder's. True while fewer
	    than 100 lines were asked for before this one. */
	bool addItem (IImage* icon, const String& text, int32_t priority, const Font* font = nullptr,
	              const Colour* colour = nullptr);
	bool addText (const String& text, int32_t priority, const Font* font = nullptr, const Colour* colour = nullptr);
	/** In the builder's font made bold and its colour. */
	void addBoldItem (IImage* icon, const String& text, int32_t priority);
	void addBoldText (const String& text, int32_t priority);

	/** Made on first use from the view's style; null without a view. */
	StandardSpriteDrawable* getDrawable ();
	int32_t getHighestPriority () const;
	bool hasItemWithPriority (int32_t priority) const;
	/** "Standard.Sprite" of the view's theme, or of the global default
	    style without a view; null when none. */
	IUnknown* getSpriteStyle () const;
	/** The style's "warningicon" (one reference), or null. */
	IImage* getWarningIcon () const;
	/** The GUI sprite holding the laid-out drawable (one reference); null
	    without a view or lines. The builder lets its drawable go. */
	ISprite* createSprite (int32_t flags);
	/** Replaces a line's text in a shown sprite and resizes or refreshes it. */
	static void updateText (ISprite* sprite, int32_t index, const String& text);

	const Font& getFont () const { return font; }
	Colour getColour () const { return colour; }
	int32_t getCount () const { return count; }
	void setView (IView* newView) { view = newView; }

private:
	Font font;
	Colour colour {0, 0, 0, 255};
	StandardSpriteDrawable* drawable = nullptr;
	IView* view;
	int32_t count = 0;
};
