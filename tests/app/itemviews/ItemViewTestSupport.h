#pragma once
// Item views, themes and ports for the tests of item and list models.

#include "app/ItemModel.h"
#include "app/ViewBox.h"

#include "platform/gui/GraphicsRecordingPort.h"
#include "platform/gui/ItemView.h"
#include "platform/gui/ThemeManager.h"
#include "platform/system/PlugInManager.h"

#include <string>

namespace ItemViewTest {

/** A new stand-in item view, as the GUI makes it. */
inline AutoPtr<IItemView> makeItemView ()
{
	return AutoPtr<IItemView> (GetPlugInManager ()->createObject<IItemView> (ViewClasses::kItemView));
}

inline AutoPtr<IItemViewDriver> driverOf (IItemView* view)
{
	return queryAs<IItemViewDriver> (view);
}

/** A theme parsed from its text, unloaded when the holder goes. */
class Theme
{
public:
	explicit Theme (const std::string& text)
	{
		GetThemeManager ()->parseTheme (style, text.data (), int64_t (text.size ()), String ("/themes/"));
	}
	~Theme ()
	{
		if (style)
			GetThemeManager ()->unloadTheme (style);
	}
	Theme (const Theme&) = delete;
	Theme& operator= (const Theme&) = delete;

	IVisualStyle* get () const { return style; }
	/** Makes it the view's theme. */
	void applyTo (IItemView* view) const { ViewBox (view->asView ()).setTheme (style); }

private:
	IVisualStyle* style = nullptr;
};

inline MouseEvent mouseAt (Point where, uint32_t keys = MouseEvent::kPrimaryButton)
{
	MouseEvent event;
	event.where = where;
	event.keys = keys;
	return event;
}

} // namespace ItemViewTest
