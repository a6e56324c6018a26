#pragma once
// Helpers of the audio view tests: a visual style from theme text, and a
// tick source with fixed ticks per level.

#include "audioviews/scales/IScaleProvider.h"

#include "core/portable/RefCounted.h"
#include "core/values/String.h"
#include "platform/gui/ThemeManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ViewTests {

/** The style of the theme text (kept by the theme manager), or null. */
inline IVisualStyle* styleOf (const std::string& text, const std::string& folder = std::string ())
{
	IVisualStyle* style = nullptr;
	String base;
	base.appendCString (TextEncoding::kUTF8, folder.c_str ());
	EXPECT_EQ (GetThemeManager ()->parseTheme (style, text.data (), int64_t (text.size ()), base), kResultOk) << text;
	return style;
}

/** Ticks per level at fixed positions, labelled "L<level>/<index>". */
class TableProvider: public RefCounted,
					 public IScaleProvider
{
public:
	std::vector<std::vector<double>> levels;

	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, IScaleProvider> (this, iid, object);
	}
	int32_t retain () override { return RefCounted::retain (); }
	int32_t release () override { return RefCounted::release (); }

	int32_t getTickCount (int32_t level) const override
	{
		return level >= 0 && size_t (level) < levels.size () ? int32_t (levels[size_t (level)].size ()) : 0;
	}
	bool getTick (double& position, String* label, int32_t level, int32_t index) const override
	{
		if (index < 0 || index >= getTickCount (level))
			return false;
		position = levels[size_t (level)][size_t (index)];
		if (label)
		{
			label->appendCString (TextEncoding::kASCII, "L");
			label->appendIntValue (level);
			label->appendCString (TextEncoding::kASCII, "/");
			label->appendIntValue (index);
		}
		return true;
	}
	bool isHilite (int32_t, int32_t) const override { return false; }
};

} // namespace ViewTests
