/*
 * Pins the framework's table of identifier constants to a literal list. The first test walks the
 * table and kExpected with the same index, so an entry that is added, dropped, moved or respelled
 * makes it fail. A table entry points to either an 8-bit string or a display text, and the kind
 * letter says which of its two pointers must be set. The second test looks at the named constants:
 * where a text occurs twice, they are separate objects with equal contents.
 */
#include "params/GuiFrameworkIds.h"

#include "text/strings/StringExports.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// One row of the reference list; its position in kExpected is the index it must have in the
// framework's table.
struct Expected
{
	char kind; ///< 'c' an 8-bit id, 's' a display text
	const char* text;
};

// The list as the framework names them, in build order.
const Expected kExpected[] = {
	{'c', "appSuspended"},
	{'c', "appInactive"},
	{'c', "appResumed"},
	{'c', "appTerminates"},
	{'c', "beginEdit"},
	{'c', "endEdit"},
	{'c', "extendMenu"},
	{'c', "updateMenu"},
	{'c', "requestFocus"},
	{'c', "releaseFocus"},
	{'c', "setSelection"},
	{'c', "rangeChanged"},
	{'c', "originalDestroyed"},
	{'c', "stopAnimations"},
	{'c', "editor"},
	{'c', "micro"},
	{'c', "inspector"},
	{'c', "GUI"},
	{'c', "OrientationChanged"},
	{'c', "ColorSchemeChanged"},
	{'c', "SystemMetricsChanged"},
	{'c', "GUI.Controls"},
	{'c', "ControlContextMenu"},
	{'c', "HideTooltip"},
	{'c', "GUI.TabView.TabMenu"},
	{'c', "GUI.TabView.BeforeDrag"},
	{'c', "GUI.TabView.GetDataTarget"},
	{'c', "GUI.TabView.Reorder"},
	{'c', "GUI.Divider.DoubleClick"},
	{'c', "beginDialog"},
	{'c', "endDialog"},
	{'c', "commandSelected"},
	{'c', "commandFocused"},
	{'c', "CommandsLoaded"},
	{'c', "GUI.ColorSchemes."},
	{'c', "hueLevel"},
	{'c', "saturationLevel"},
	{'c', "luminanceLevel"},
	{'c', "contrastLevel"},
	{'c', "colorInversion"},
	{'c', "TrashBin"},
	{'c', "small"},
	{'c', "normal"},
	{'c', "large"},
	{'c', "isTemplate"},
	{'c', "isAdaptive"},
	{'c', "Vyr.HelpManager"},
	{'c', "HelpFileNotFound"},
	{'c', "sizeChanged"},
	{'c', "onAttached"},
	{'c', "onRemoved"},
	{'c', "sortColumnChanged"},
	{'c', "columnRectsChanged"},
	{'c', "itemAdded"},
	{'c', "itemRemoved"},
	{'c', "itemModified"},
	{'c', "newRootItem"},
	{'c', "selectionChanged"},
	{'c', "viewAttached"},
	{'c', "viewRemoved"},
	{'c', "itemDragStart"},
	{'c', "itemDragDone"},
	{'c', "TreeMenu"},
	{'c', "NativeMenu"},
	{'c', "ExtendedMenu"},
	{'c', "NotifyIconContextMenu"},
	{'c', "NotifyIconClicked"},
	{'c', "NotifyIconDoubleClicked"},
	{'c', "mustCloseMenuOnSelect"},
	{'c', "condensedMenuSeparators"},
	{'c', "cancelButtonHit"},
	{'c', "onScrollBegin"},
	{'c', "onScrollEnd"},
	{'c', "onScrollUpdate"},
	{'c', "normal"},
	{'c', "pressed"},
	{'c', "mouseover"},
	{'c', "disabled"},
	{'c', "focus"},
	{'c', "normalOn"},
	{'c', "pressedOn"},
	{'c', "mouseoverOn"},
	{'c', "disabledOn"},
	{'c', "focus"},
	{'c', "ItemView.FolderIcon"},
	{'c', "ItemView.FolderIconOpen"},
	{'c', "UserOptionIcon"},
	{'c', "networkIndicator"},
	{'c', "duration"},
	{'c', "timingFunction"},
	{'c', "fromRect"},
	{'c', "representedFile"},
	{'c', "systemView"},
	{'c', "AppActivate"},
	{'c', "WindowOpened"},
	{'c', "WindowClosed"},
	{'c', "PerspectiveSelected"},
	{'c', "ReplacingView"},
	{'s', "-"},
	{'s', "large"},
	{'s', "..."},
	{'s', "\n"},
	{'c', "filterlist"},
	{'c', "premulalpha"},
	{'c', "revertalpha"},
	{'c', "byteswaprgb"},
	{'c', "invert"},
	{'c', "grayscale"},
	{'c', "alpha"},
	{'c', "blend"},
	{'c', "lighten"},
	{'c', "noise"},
	{'c', "tint"},
	{'c', "colorize"},
	{'c', "lightAdapt"},
	{'c', "saturate"},
	{'c', "analyze"},
	{'c', "blurX"},
	{'c', "blurY"},
	{'c', "color"},
	{'c', "value"},
	{'c', "opacity"},
	{'c', "offsetX"},
	{'c', "offsetY"},
	{'c', "offset"},
	{'c', "transform"},
};

} // namespace

TEST (GuiFrameworkIds, AllIdsExistWithTheirTextsKindsAndOrder)
{
	// The length comes from the list and is also fixed as a number, so adding or removing a row
	// stops the build until the 126 is changed too. The count is asserted before the loop because
	// the loop indexes the table up to kCount.
	constexpr int32_t kCount = int32_t (std::size (kExpected));
	static_assert (kCount == 126);
	ASSERT_EQ (GuiFrameworkIds::getCount (), kCount);
	const GuiFrameworkIds::Entry* all = GuiFrameworkIds::getAll ();
	int cStrings = 0;
	for (int32_t i = 0; i < kCount; i++)
	{
		SCOPED_TRACE (testing::Message () << "id " << i << " " << kExpected[i].text);
		if (kExpected[i].kind == 'c')
		{
			// ASSERT rather than EXPECT, so that a null pointer ends the test instead of being
			// dereferenced below.
			ASSERT_NE (all[i].cString, nullptr);
			EXPECT_EQ (all[i].string, nullptr);
			EXPECT_STREQ (all[i].cString->str (), kExpected[i].text);
			cStrings++;
		}
		else
		{
			ASSERT_NE (all[i].string, nullptr);
			EXPECT_EQ (all[i].cString, nullptr);
			EXPECT_EQ (*all[i].string, String (kExpected[i].text));
		}
	}
	// The 126 rows less the four display texts.
	EXPECT_EQ (cStrings, 122);
	EXPECT_STREQ (GuiFrameworkIds::kColorSchemesPrefix.str (), "GUI.ColorSchemes.");
	// A length of 1 means a real line break; a backslash followed by an n would give 2.
	EXPECT_EQ (GuiFrameworkIds::kNewlineText.length (), 1);
}

TEST (GuiFrameworkIds, RepeatedTextsAreSeparateConstantsThatCompareEqual)
{
	using namespace GuiFrameworkIds;
	// Addresses show that there are two objects, values that their texts agree. This is why
	// kExpected lists "normal" and "focus" twice each.
	EXPECT_NE (&kSizeNormal, &kStateNormal);
	EXPECT_EQ (kSizeNormal, kStateNormal);
	EXPECT_NE (&kStateFocus, &kStateFocusOn);
	EXPECT_EQ (kStateFocus, kStateFocusOn);
	EXPECT_EQ (kStateNormal, CString ("normal"));
	EXPECT_EQ (kStateFocusOn, "focus");
	// Shared with the process's pooled constant of the same text.
	const CString* pooled = GetConstantCString ("rangeChanged");
	ASSERT_NE (pooled, nullptr);
	// On two character pointers EXPECT_EQ compares addresses, not characters, so this holds only
	// if both constants use the same buffer.
	EXPECT_EQ (kRangeChanged.str (), pooled->str ());
	EXPECT_EQ (kLargeText, String ("large"));
}
