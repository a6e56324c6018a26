#pragma once
// The custom-drawn view the curve displays of the processing blocks build
// on. It tells the shown component (through its IDisplaySource) when it is
// placed in a window and when it is taken out, paints its background from
// the visual style ("backimage", else the colour "displayback", opaque black
// by default), turns a touch into its mouse handler with four gesture
// requests, and decodes two option bits of its style record's custom word.
//
// Its class record is not registered: the class cannot be made by name. A
// display made by the record holds no component and paints its background.

#include "audioviews/displays/IDisplaySource.h"

#include "app/UserControl.h"

#include "core/portable/RefCounted.h"
#include "platform/gui/Image.h"

struct IGraphicsPort;
struct IVisualStyle;

class ParamDisplay: public UserControl
{
	DECLARE_CLASS (ParamDisplay, UserControl)

public:
	/** Bits of the style record's custom word. */
	enum Options : uint32_t
	{
		kMicroOption = 1u << 1,
		kSelectOption = 1u << 3
	};

	/** Gesture codes and priorities a touch asks for, passed on as numbers. */
	static constexpr uint32_t kGestureRequests[4] = {4, 3, 0x200000, 0x400000};

	/** The usage interface is retained (may be null). */
	ParamDisplay (const Rect& size, IDisplaySource* usage, StyleFlags style);
	~ParamDisplay () override;

	bool isAttached () const { return attached; }
	bool hasMicroOption () const { return microOption; }
	bool hasSelectOption () const { return selectOption; }
	Colour getBackColor () const { return backColor; }
	IImage* getBackImage () const { return backImage; }
	IDisplaySource* getUsage () const { return usage; }
	/** The content scale the display renders its bitmaps at. */
	float getScaleFactor () const { return scaleFactor; }

	/** The view's own visual style, else its theme; null when none. */
	IUnknown* getVisualStyle () const;
	/** The content scale factor of the view's window, 1.0 without one. */
	float getWindowScaleFactor () const;

	// UserControl
	/** Counts the display on its component once, then reads the style. */
	void onAttached (uint64_t payload) override;
	void onRemoved (uint64_t payload) override { onDetached (payload); }
	ITouchHandler* createTouchHandler (const TouchEvent& event) override;
	void draw (const GuiEvent& event) override;

	/** Counts the display off its component once. */
	virtual void onDetached (uint64_t payload);
	/** The background into the port over the update rectangle. */
	virtual void drawBackground (IGraphicsPort& port, const Rect& update);

protected:
	/** Observes the component the display shows (retained) until
	    stopObserving or the display's end; a second call changes nothing. */
	void observe (IUnknown* component);
	void stopObserving ();
	/** Takes the factor of a content-scale change (sub code 0) when it is
	    finite and above 0. */
	void takeContentScale (const GuiEvent& event);

	float scaleFactor = 1.f;

private:
	AutoPtr<IUnknown> observed;
	AutoPtr<IDisplaySource> usage;
	AutoPtr<IImage> backImage;
	Colour backColor {0, 0, 0, 255};
	bool attached = false;
	bool microOption = false;
	bool selectOption = false;
};
