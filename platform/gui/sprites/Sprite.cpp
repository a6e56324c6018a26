// The stand-in sprite: keeps its place, its drawable and counts of what was
// asked of it; it has no screen to float on.

#include "platform/gui/Sprite.h"

#include "core/object/Object.h"
#include "core/portable/Truncate.h"
#include "platform/gui/View.h"

namespace {

class Sprite final: public Object,
					public ISprite
{
public:
	~Sprite () override
	{
		if (drawable)
			drawable->release ();
	}

	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<Object, ISprite> (this, iid, object);
	}
	DELEGATE_REFCOUNT (Object)

	void initialize (IView* newView, const Rect& newSize, ISpriteDrawable* newDrawable, int32_t newFlags) override
	{
		view = newView;
		size = newSize;
		flags = newFlags;
		// The new drawable is retained before the old one is released, so passing the current
		// drawable again cannot drop its last reference in between.
		if (newDrawable)
			newDrawable->retain ();
		if (drawable)
			drawable->release ();
		drawable = newDrawable;
	}
	ISpriteDrawable* getDrawable () const override { return drawable; }
	const Rect& getSize () const override { return size; }
	void setSize (const Rect& newSize) override { size = newSize; }
	void moveTo (Point position) override
	{
		// The extent is taken in 64 bits because right minus left can exceed 32. A sprite at {10,
		// 10, 30, 20} moved to (100, 50) becomes {100, 50, 120, 60}. Near the upper limit the far
		// edge is clamped, so the sprite shrinks rather than wraps.
		int64_t width = int64_t (size.right) - size.left;
		int64_t height = int64_t (size.bottom) - size.top;
		size = {position.x, position.y, Core::saturateToInt32 (position.x + width),
		        Core::saturateToInt32 (position.y + height)};
	}
	void show () override
	{
		// Each call counts, even when the sprite is already visible.
		visible = true;
		shows++;
	}
	void hide () override
	{
		visible = false;
		hides++;
	}
	bool isVisible () const override { return visible; }
	void refresh () override { refreshes++; }

	void render (IGraphicsPort* port) override
	{
		// The drawable gets a rectangle starting at 0, 0, not the sprite's place. Visibility is
		// not consulted, so a hidden sprite renders too.
		if (drawable && port)
			drawable->draw (port, {0, 0, size.getWidth (), size.getHeight ()});
	}
	int32_t countShows () const override { return shows; }
	int32_t countHides () const override { return hides; }
	int32_t countRefreshes () const override { return refreshes; }
	int32_t getFlags () const override { return flags; }
	IView* getView () const override { return view; }

private:
	// Borrowed without a reference, unlike the drawable, so getView is usable only while the view
	// lives.
	IView* view = nullptr;
	ISpriteDrawable* drawable = nullptr;
	Rect size;
	int32_t flags = 0;
	bool visible = false;
	int32_t shows = 0;
	int32_t hides = 0;
	int32_t refreshes = 0;
};

} // namespace

namespace SpriteClasses {

ISprite* createSprite ()
{
	return new Sprite;
}

} // namespace SpriteClasses
