#pragma once
// Parts of the main window that follow its size:
//
// - ScrollPart shows one view, its content, inside its rectangle: the
//   content is given the part's size whenever the part is resized and may
//   then make itself larger (a room plan sized to its content, an inspector
//   higher than the window); the part cuts it off at its edges, shows a
//   scroll bar (ScrollBar) along its right edge while the content is higher
//   than what shows and along its foot while it is wider, and the wheel
//   scrolls it: down and up, sideways with Shift held or when only its
//   width overflows. The bars take their room from the part: the content
//   is then given what they leave. The native widgets of controls that the
//   part's edges cut are cut off there too.
// - FlowPanel lays its controls out in lines (FlowLayout) at each size.
// - InspectorPanel lays an inspector's parts out (InspectorLayout) for the
//   width and height of the part that shows it, and makes itself as high as
//   its parts.
//
// Main thread only.

#include "speaker/app/MainWindowContent.h"

#include <span>
#include <vector>

class RoomControl;
class ScrollBar;

class ScrollPart: public UserControl
{
public:
	/** How far one turn of the wheel scrolls. */
	static constexpr int32_t kStep = 40;
	/** The Shift key's bit of the wheel's key word (the modifier keys' lowest). */
	static constexpr uint64_t kShiftKey = 1u << 3;

	explicit ScrollPart (const String& title);
	~ScrollPart () override;

	/** Shows the view (its reference passes to the part); null empties it. A
	    room plan learns the part's viewport (what the bars leave of it) as
	    the view whose size limits its own. */
	void setContent (IView* view);
	/** No reference added; null when empty. */
	IView* getContent () const { return content; }
	/** The view that holds the content and cuts it off: the part less its
	    bars, at the part's top-left (no reference added). */
	IView* getViewport () const { return viewport; }
	/** The bar of the orientation (no reference added); null while the
	    content fits that way. */
	ScrollBar* getBar (bool vertical) const;

	/** How far the content is scrolled: the part's left and top in it. */
	Point getScroll () const { return scroll; }
	/** Scrolls to the offset, kept where the content covers the part. */
	void scrollTo (Point offset);
	/** The content may have changed its size: the scroll stays inside it,
	    and the bars come and go with what it overflows. */
	void follow ();

	void onSizeChanged (Point size) override;
	/** Scrolls while the content overflows the part that way; true then. */
	bool onMouseWheel (const GuiEvent& event) override;

private:
	AutoPtr<IView> viewport;
	AutoPtr<IView> content;
	RoomControl* room = nullptr;
	ScrollBar* bars[2] = {}; ///< vertical, horizontal; owned by their views
	bool barShown[2] = {};
	Point scroll;

	/** The bars the content's size needs beside it, their room taken from
	    the part; the content is told the viewport's size when it changed
	    (tell: whenever). */
	void fit (bool tell);
	/** The content where the scroll puts it, at its own size, and the bars
	    showing it. */
	void arrange ();
};

class FlowPanel: public ControlPanel
{
public:
	/** Items of the widths in lines of the height, their controls of the
	    control height centred in them; an item with a label holds the label
	    (labelWidth wide) in front of its control. */
	FlowPanel (const String& title, std::span<const FlowLayout::Item> items, int32_t lineHeight, int32_t controlHeight,
	           int32_t labelWidth);

	/** The item's control (its reference passes to the panel), with the
	    label drawn in front of it when one is given; null leaves the item
	    empty. */
	void setItem (size_t index, IView* view, const String& label = String ());
	/** The item shows the text only (one of the panel's labels). */
	void setTextItem (size_t index, const String& text);
	/** The item's place in the panel as it is laid out now. */
	Rect placeOf (size_t index) const;

	void onSizeChanged (Point size) override;

private:
	struct Slot
	{
		IView* view = nullptr;
		int32_t label = -1;
		bool textOnly = false;
	};
	std::vector<FlowLayout::Item> items;
	std::vector<Slot> slots;
	int32_t lineHeight;
	int32_t controlHeight;
	int32_t labelWidth;
	int32_t width = 0;

	void arrange ();
	/** The label's and the control's places in the item's place. */
	Rect labelPlace (const Rect& item) const;
	Rect controlPlace (const Slot& slot, const Rect& item) const;
};

class InspectorPanel: public ControlPanel
{
public:
	enum Part : int32_t
	{
		kParameter,
		kParameterLabel,
		kCurve,
		kPresetCaption,
		kPresetList,
		kSavePreset,
		kLoadPreset,
		kCloseProps,
		kPresetName,
		kOkPreset,
		kCancelPreset,
		kResetEq,
		kResetNotch,
		kDevPresetCaption,
		kDevPresetList,
		kSaveDevPreset,
		kLoadDevPreset,
		kOkDevPreset
	};

	/** The speaker inspector's panel has developer presets; the group
	    inspector's has none. */
	InspectorPanel (const String& title, bool devPresets);

	/** Puts the view (its reference passes to the panel) at the part; the
	    index picks the parameter row or the curve slot. */
	void addPart (IView* view, Part part, int32_t index = 0);
	/** A text drawn at the part. */
	void addTextPart (const String& text, Part part, int32_t index = 0);
	/** Where the part lies as the panel is laid out now. */
	Rect placeOf (Part part, int32_t index = 0) const;
	const InspectorLayout::Geometry& getGeometry () const { return geometry; }

	/** The size of the part of the window that shows the panel: the parts
	    are laid out for it and the panel takes their height. */
	void onSizeChanged (Point size) override;

private:
	struct Placed
	{
		IView* view; ///< null: a text
		size_t label;
		Part part;
		int32_t index;
	};
	bool devPresets;
	InspectorLayout::Geometry geometry;
	std::vector<Placed> placed;
};
