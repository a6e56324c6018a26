#pragma once
// Sprites of the GUI stand-in: a small picture that floats above a view, for
// instance beside the mouse while something is dragged. The picture is drawn
// by a drawable that the sprite's owner hands in; the sprite places it,
// shows and hides it. The stand-in sprite records where it was put and how
// often it was shown, hidden and refreshed, and draws its drawable into any
// port on request.

#include "platform/gui/GraphicsPort.h"
#include "platform/guiapi/GraphicsTypes.h"

#include "core/portable/IUnknown.h"

#include <cstdint>

struct IView;

/** What draws a sprite's picture. */
struct ISpriteDrawable: IUnknown
{
	/** Draws the picture into the port, in the rectangle (0, 0, width, height). */
	virtual void draw (IGraphicsPort* port, const Rect& rect) = 0;
	/** 0 (invisible) to 1 (opaque). */
	virtual float getOpacity () = 0;
	/** Called while the sprite is shown; drawables that animate use it. */
	virtual void onIdle () = 0;

	static constexpr UID kIID {0xE999120B, 0xCA98, 0x4F48, 0xAB, 0x2F, 0x76, 0xA9, 0xCC, 0x64, 0x04, 0xBA};

protected:
	~ISpriteDrawable () = default;
};

struct ISprite: IUnknown
{
	/** Binds the sprite to the view (not retained) with its rectangle in the
	    view's coordinates and its drawable (retained); flags are the
	    owner's (1: the sprite floats above the view's window). */
	virtual void initialize (IView* view, const Rect& size, ISpriteDrawable* drawable, int32_t flags) = 0;
	/** No reference added; null before initialize. */
	virtual ISpriteDrawable* getDrawable () const = 0;
	virtual const Rect& getSize () const = 0;
	virtual void setSize (const Rect& size) = 0;
	/** Moves the top-left corner, keeping width and height. */
	virtual void moveTo (Point position) = 0;
	virtual void show () = 0;
	virtual void hide () = 0;
	virtual bool isVisible () const = 0;
	/** Asks for the picture to be drawn again. */
	virtual void refresh () = 0;

	// For tests --------------------------------------------------------------
	/** Lets the drawable draw into the port in (0, 0, width, height). */
	virtual void render (IGraphicsPort* port) = 0;
	virtual int32_t countShows () const = 0;
	virtual int32_t countHides () const = 0;
	virtual int32_t countRefreshes () const = 0;
	virtual int32_t getFlags () const = 0;
	virtual IView* getView () const = 0;

	static constexpr UID kClassID {0x7DA79F66, 0x4676, 0x460E, 0xB1, 0x66, 0x2C, 0xDE, 0xF8, 0x74, 0xBD, 0xF4};
	static constexpr UID kIID {0x07ABEFC8, 0x48AD, 0x401D, 0x88, 0x9C, 0xC2, 0xEF, 0x1A, 0x11, 0x8B, 0xE7};

protected:
	~ISprite () = default;
};
