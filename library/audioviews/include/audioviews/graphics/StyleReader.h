#pragma once
// Reads a custom view's look from its visual style by key, always with a
// default: a missing style or key gives the default. Colours of the style
// are RGBA; opacities become alpha bytes as clamp(opacity × 255, 0, 255),
// truncated. Whole-number metrics are truncated toward zero and held within
// ±kMetricLimit, so that any style value keeps the views' arithmetic in range.

#include "app/Font.h"

#include "core/values/CString.h"
#include "platform/guiapi/GraphicsTypes.h"

#include <cstdint>

struct IUnknown;
struct IVisualStyle;
struct IImage;

class StyleReader
{
public:
	static constexpr int32_t kMetricLimit = 1000000;

	/** The style (not retained), or none when the object is not a visual style. */
	explicit StyleReader (IUnknown* style);

	IVisualStyle* getStyle () const { return style; }

	Colour getColour (const CString& key, const Colour& defaultColour) const;
	/** NaN defaults give NaN back only when the key is missing. */
	double getMetric (const CString& key, double defaultValue) const;
	int32_t getInt (const CString& key, int32_t defaultValue) const;
	int32_t getOption (const CString& key, int32_t defaultValue) const;
	Font getFont (const CString& key, const Font& defaultFont) const;
	/** Not retained for the caller; null when missing. */
	IImage* getImage (const CString& key) const;

	/** The alpha byte of an opacity: clamp(opacity × 255, 0, 255), truncated; NaN gives 0. */
	static uint8_t alphaOf (double opacity);
	/** Truncated toward zero within ±kMetricLimit; NaN gives 0. */
	static int32_t toInt (double value);

private:
	IVisualStyle* style = nullptr;
};
