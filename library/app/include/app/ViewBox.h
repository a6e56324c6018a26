#pragma once
// A small value through which the program talks to a view of the GUI: typed
// access to the view's numbered properties (1 title, 3 style flags, 4 theme,
// 5 own visual style, 13 value tooltips; 0 and 2 texts, 6 and 15 objects,
// 7 to 12 and 14 integers), creation by class id with a rectangle, style and
// title, and the geometry every custom view uses. It does not own the view.
//
// It also keeps the one global default visual style: the style of the
// loaded application theme, given to every view the program creates as its
// theme. Not retained here; the theme manager keeps it alive.

#include "core/portable/UID.h"
#include "core/values/String.h"
#include "platform/guiapi/GraphicsTypes.h"

#include <cstdint>

struct IUnknown;
struct IView;

/** Common flags in the low word, custom flags in the high word of property 3. */
struct StyleFlags
{
	uint32_t common = 0;
	uint32_t custom = 0;

	uint64_t toInt64 () const { return (uint64_t (custom) << 32) | common; }
	bool isEmpty () const { return common == 0 && custom == 0; }
};

class ViewBox
{
public:
	enum Property : int32_t
	{
		kText = 0,
		kTitle = 1,
		kSecondText = 2,
		kStyle = 3,
		kTheme = 4,
		kOwnStyle = 5,
		kTooltipTracking = 13,
		kRedrawOnChange = 10, ///< set only on a change, which invalidates the view
		kProperty15 = 15      ///< an object, read as kProperty15Interface
	};

	/** The GUI framework's interface that the object of property 15 is asked for. */
	static constexpr UID kProperty15Interface {0x297AC812, 0x2B1B, 0x4C61, 0xBE, 0xBC, 0x03,
	                                           0x07,       0x4A,   0xD0,   0x4B, 0xFA};

	explicit ViewBox (IView* view = nullptr)
	: view (view)
	{}
	/** The object's view interface, or none. */
	static ViewBox of (IUnknown* object);
	/** A new view of the class (the view interface's id for the zero id),
	    configured; the creation reference goes to the caller (release it
	    through getView when the box's view is not handed on). */
	ViewBox (const UID& classUid, const Rect& rect, StyleFlags style = {}, const String& title = String ());
	/** The same, then the controller is bound when the view takes one. */
	ViewBox (const UID& classUid, IUnknown* controller, const Rect& rect, StyleFlags style = {},
	         const String& title = String ());

	IView* getView () const { return view; }
	explicit operator bool () const { return view != nullptr; }

	/** The default style as theme; the size by positive width and/or height;
	    the style flags when not both 0; the title when not empty. */
	void configure (const Rect& rect, StyleFlags style, const String& title);

	static void setDefaultStyle (IUnknown* style);
	static IUnknown* getDefaultStyle ();

	IUnknown* getController () const;
	void setController (IUnknown* controller);

	void setTitle (const String& title) { setText (kTitle, title); }
	String getTitle () const { return getText (kTitle); }
	void setStyle (StyleFlags style);
	void setTheme (IUnknown* theme);
	/** The theme as visual style, no reference added; null when not an object. */
	IUnknown* getTheme () const;
	void setOwnStyle (IUnknown* style);
	void setTooltipTracking (bool on) { setInteger (kTooltipTracking, on ? 1 : 0); }
	bool isTooltipTracking () const { return getInteger (kTooltipTracking) != 0; }

	/** Texts (0, 1, 2): the empty text unless the value is a string. */
	void setText (int32_t id, const String& text);
	String getText (int32_t id) const;
	/** Objects (4, 5, 6, 15): null unless the value is an object; property
	    15 only as the framework interface kProperty15Interface, answered
	    without a reference of the caller's own. */
	IUnknown* getObject (int32_t id) const;
	/** Integers: an integer as it is, a double truncated, else 0. Property
	    10 is set only when the value differs, and then invalidates. */
	void setInteger (int32_t id, int64_t value);
	int64_t getInteger (int32_t id) const;

	/** The class id the view was made with; the zero id without a view. */
	UID getClassUid () const;
	IUnknown* getWindow () const;
	/** 0, 0, width, height. */
	Rect getClientRect () const;
	void invalidate ();
	void update ();
	void setPosition (const Point& point);
	void convertPoint (Point& point) const;
	/** The index-th child view; null without one. No reference added. */
	IUnknown* getChild (int32_t index) const;

private:
	IView* view = nullptr;

	void create (const UID& classUid, const Rect& rect, StyleFlags style, const String& title);
};
