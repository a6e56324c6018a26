#pragma once
// A stand-alone dB scale beside a level meter: the tick lines and labels of
// a MeterDisplayModel's scale curve on a plain background, rendered into one
// bitmap when attached, resized or restyled or when the model's channel
// count or thresholds change, and painted by copying it. Scales whose style
// sets "cached" share their image through ScaleImageCache.
//
// The scale provider and its cache key are taken once, at construction.
// Events reach it as ViewEvents.h describes.

#include "audioviews/meters/IMeterModelListener.h"

#include "app/UserControl.h"
#include "audioviews/scales/IScaleProvider.h"
#include "core/values/String.h"
#include "platform/gui/GraphicsObjects.h"

class MeterDisplayModel;

class LevelMeterScale: public UserControl,
					   public IMeterModelListener
{
	DECLARE_CLASS (LevelMeterScale, UserControl)

public:
	/** The model is retained (may be null: back colour only). */
	LevelMeterScale (MeterDisplayModel* model, const Rect& bounds);
	~LevelMeterScale () override;

	void onSizeChanged (Point size) override;
	void draw (const GuiEvent& event) override;
	void onAttached (uint64_t payload) override;
	void onRemoved (uint64_t payload) override;
	void onDisplayPropertiesChanged (const GuiEvent& event) override;
	void onColorSchemeChanged (const GuiEvent& event) override;

	// IMeterModelListener
	void meterModelChanged (int32_t reason) override;

	IImage* getScaleImage () const { return scaleImage; }
	const String& getCacheKey () const { return cacheKey; }
	float getContentScale () const { return contentScale; }

protected:
	AutoPtr<MeterDisplayModel> model;
	AutoPtr<IImage> scaleImage;
	AutoPtr<IScaleProvider> provider;
	float contentScale = 1.f;
	String cacheKey;
	bool listening = false;

	bool isInWindow () const;
	IUnknown* getVisualStyle () const;
	void rebuildImage ();
};
