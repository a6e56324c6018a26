#pragma once
// The level meter view: the levels of a MeterDisplayModel as one or two
// channel strips of coloured bands with peak and peak-hold marks, an
// optional gain-reduction bar, a built-in dB scale, and in loudness mode two
// strips (short-term, momentary) with an integrated-loudness marker and a
// loudness-range overlay. It shows the value under the mouse in a tooltip
// with a marker line, and a plain click asks the model's owner to
// "resetLevels".
//
// Everything visible is rendered once into two bitmaps (background with the
// scale; the fully lit bands of both channels and a row of peak-mark
// colours) when the view is attached, resized or restyled or the model's
// channel count or thresholds change; a frame only copies parts of them.
// Displays whose style sets "cached" share their images through
// MeterImageCache.
//
//     auto* display = new LevelMeterDisplay (model, rect, true);
//     IView* view = display->getView (); // hand this on; it owns the display
//
// Events reach it as ViewEvents.h describes.

#include "audioviews/meters/IMeterModelListener.h"
#include "audioviews/meters/MeterLayout.h"

#include "app/UserControl.h"
#include "core/values/String.h"
#include "platform/gui/GraphicsObjects.h"

class MeterDisplayModel;
struct ITooltip;

class LevelMeterDisplay: public UserControl,
						 public IMeterModelListener
{
	DECLARE_CLASS (LevelMeterDisplay, UserControl)

public:
	/** The common style flag of an opaque view. */
	static constexpr uint32_t kOpaque = 0x10;

	/** The model is retained (may be null: background only). */
	LevelMeterDisplay (MeterDisplayModel* model, const Rect& bounds, bool opaque);
	~LevelMeterDisplay () override;

	/** The owner object recorded in the model, or null. */
	virtual IUnknown* getModelOwner () const;
	IUnknown* getController () override { return getModelOwner (); }

	void onSizeChanged (Point size) override;
	void draw (const GuiEvent& event) override;
	void onAttached (uint64_t payload) override;
	void onRemoved (uint64_t payload) override;
	bool onMouseDown (const GuiEvent& event) override;
	bool onTrackTooltip (const GuiEvent& event) override;
	void onDisplayPropertiesChanged (const GuiEvent& event) override;
	void onColorSchemeChanged (const GuiEvent& event) override;

	// IMeterModelListener
	void meterModelChanged (int32_t reason) override;

	/** Notifies the model's owner, when it observes, with "resetLevels". */
	void resetLevels ();
	/** The tooltip at the stored mouse position. */
	void makeTooltipText (String& text) const;
	/** The dB value at a display position (0..1). */
	double valueAtPosition (double position) const;
	/** The display position of a dB value. */
	double positionOfValue (double decibels) const;

	MeterDisplayModel* getModel () const { return model; }
	const MeterLayout& getLayout () const { return layout; }
	IImage* getMeterImage () const { return meterImage; }
	IImage* getBackgroundImage () const { return backgroundImage; }
	bool isMouseInside () const { return mouseInside; }
	float getContentScale () const { return contentScale; }

protected:
	AutoPtr<MeterDisplayModel> model;
	AutoPtr<IImage> meterImage;
	AutoPtr<IImage> backgroundImage;
	AutoPtr<IImage> overlayImage;
	bool mouseInside = false;
	Point mousePosition;
	float contentScale = 1.f;
	MeterLayout layout;
	bool listening = false;

	bool isInWindow () const;
	IUnknown* getVisualStyle () const;
	/** Strips drawn: 2 in loudness mode, else the model's channel count. */
	int32_t countStrips () const;
	void rebuildImages ();
	void readLayout ();
	void renderBackground ();
	void renderMeterImage ();
	void drawStrips (IGraphicsPort& port, const Rect& client, Point origin, int32_t availW, int32_t availH);
	void drawLoudnessRange (IGraphicsPort& port, const Rect& client);
	void drawIntegratedMarker (IGraphicsPort& port, const Rect& client, int32_t availW, int32_t availH);
	void drawReductionBar (IGraphicsPort& port, const Rect& client, int32_t availW, int32_t availH);
	void drawMouseMarker (IGraphicsPort& port, const Rect& client, int32_t availW, int32_t availH);
	void trackTooltip (ITooltip* tooltip, bool show);
};
