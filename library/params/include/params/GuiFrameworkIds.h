/*
 * Keeps one macro list of names and texts as the single source for a set of global constants and
 * for a table that walks them. The list takes another macro as its argument and applies it to each
 * row. Here that yields the declarations, and in the implementation file it yields first the
 * definitions and then the table behind getAll and getCount. A new row therefore reaches all three
 * places without further edits, and its position sets both its construction order and its table
 * index. The constants are built during static initialization, so a static initializer in another
 * unit cannot rely on them being ready.
 */
#pragma once
// The fixed ids of the GUI side of the framework: application states,
// notifications, message ids, view and list events, menu kinds, visual
// states, icon names, animation and image-filter keys (8-bit texts), and four
// display texts (String). Each shares the pooled constant of its text; all are
// built in the order of the list by one unit before main and released at
// exit in reverse order.

#include "core/values/CString.h"
#include "core/values/String.h"

#include <cstdint>

// clang-format off
#define ZC_GUI_FRAMEWORK_IDS(X) \
	X (CString, kAppSuspended, "appSuspended") \
	X (CString, kAppInactive, "appInactive") \
	X (CString, kAppResumed, "appResumed") \
	X (CString, kAppTerminates, "appTerminates") \
	X (CString, kBeginEdit, "beginEdit") \
	X (CString, kEndEdit, "endEdit") \
	X (CString, kExtendMenu, "extendMenu") \
	X (CString, kUpdateMenu, "updateMenu") \
	X (CString, kRequestFocus, "requestFocus") \
	X (CString, kReleaseFocus, "releaseFocus") \
	X (CString, kSetSelection, "setSelection") \
	X (CString, kRangeChanged, "rangeChanged") \
	X (CString, kOriginalDestroyed, "originalDestroyed") \
	X (CString, kStopAnimations, "stopAnimations") \
	X (CString, kContextEditor, "editor") \
	X (CString, kContextMicro, "micro") \
	X (CString, kContextInspector, "inspector") \
	X (CString, kGuiChannel, "GUI") \
	X (CString, kOrientationChanged, "OrientationChanged") \
	X (CString, kColorSchemeChanged, "ColorSchemeChanged") \
	X (CString, kSystemMetricsChanged, "SystemMetricsChanged") \
	X (CString, kGuiControls, "GUI.Controls") \
	X (CString, kControlContextMenu, "ControlContextMenu") \
	X (CString, kHideTooltip, "HideTooltip") \
	X (CString, kTabViewTabMenu, "GUI.TabView.TabMenu") \
	X (CString, kTabViewBeforeDrag, "GUI.TabView.BeforeDrag") \
	X (CString, kTabViewGetDataTarget, "GUI.TabView.GetDataTarget") \
	X (CString, kTabViewReorder, "GUI.TabView.Reorder") \
	X (CString, kDividerDoubleClick, "GUI.Divider.DoubleClick") \
	X (CString, kBeginDialog, "beginDialog") \
	X (CString, kEndDialog, "endDialog") \
	X (CString, kCommandSelected, "commandSelected") \
	X (CString, kCommandFocused, "commandFocused") \
	X (CString, kCommandsLoaded, "CommandsLoaded") \
	X (CString, kColorSchemesPrefix, "GUI.ColorSchemes.") \
	X (CString, kHueLevel, "hueLevel") \
	X (CString, kSaturationLevel, "saturationLevel") \
	X (CString, kLuminanceLevel, "luminanceLevel") \
	X (CString, kContrastLevel, "contrastLevel") \
	X (CString, kColorInversion, "colorInversion") \
	X (CString, kTrashBin, "TrashBin") \
	X (CString, kSizeSmall, "small") \
	X (CString, kSizeNormal, "normal") \
	X (CString, kSizeLarge, "large") \
	X (CString, kIsTemplate, "isTemplate") \
	X (CString, kIsAdaptive, "isAdaptive") \
	X (CString, kHelpManagerChannel, "Vyr.HelpManager") \
	X (CString, kHelpFileNotFound, "HelpFileNotFound") \
	X (CString, kSizeChanged, "sizeChanged") \
	X (CString, kOnAttached, "onAttached") \
	X (CString, kOnRemoved, "onRemoved") \
	X (CString, kSortColumnChanged, "sortColumnChanged") \
	X (CString, kColumnRectsChanged, "columnRectsChanged") \
	X (CString, kItemAdded, "itemAdded") \
	X (CString, kItemRemoved, "itemRemoved") \
	X (CString, kItemModified, "itemModified") \
	X (CString, kNewRootItem, "newRootItem") \
	X (CString, kSelectionChanged, "selectionChanged") \
	X (CString, kViewAttached, "viewAttached") \
	X (CString, kViewRemoved, "viewRemoved") \
	X (CString, kItemDragStart, "itemDragStart") \
	X (CString, kItemDragDone, "itemDragDone") \
	X (CString, kTreeMenu, "TreeMenu") \
	X (CString, kNativeMenu, "NativeMenu") \
	X (CString, kExtendedMenu, "ExtendedMenu") \
	X (CString, kNotifyIconContextMenu, "NotifyIconContextMenu") \
	X (CString, kNotifyIconClicked, "NotifyIconClicked") \
	X (CString, kNotifyIconDoubleClicked, "NotifyIconDoubleClicked") \
	X (CString, kMustCloseMenuOnSelect, "mustCloseMenuOnSelect") \
	X (CString, kCondensedMenuSeparators, "condensedMenuSeparators") \
	X (CString, kCancelButtonHit, "cancelButtonHit") \
	X (CString, kOnScrollBegin, "onScrollBegin") \
	X (CString, kOnScrollEnd, "onScrollEnd") \
	X (CString, kOnScrollUpdate, "onScrollUpdate") \
	X (CString, kStateNormal, "normal") \
	X (CString, kStatePressed, "pressed") \
	X (CString, kStateMouseover, "mouseover") \
	X (CString, kStateDisabled, "disabled") \
	X (CString, kStateFocus, "focus") \
	X (CString, kStateNormalOn, "normalOn") \
	X (CString, kStatePressedOn, "pressedOn") \
	X (CString, kStateMouseoverOn, "mouseoverOn") \
	X (CString, kStateDisabledOn, "disabledOn") \
	X (CString, kStateFocusOn, "focus") /* the framework's on-state of focus reads "focus" too */ \
	X (CString, kFolderIcon, "ItemView.FolderIcon") \
	X (CString, kFolderIconOpen, "ItemView.FolderIconOpen") \
	X (CString, kUserOptionIcon, "UserOptionIcon") \
	X (CString, kNetworkIndicator, "networkIndicator") \
	X (CString, kAnimationDuration, "duration") \
	X (CString, kAnimationTimingFunction, "timingFunction") \
	X (CString, kAnimationFromRect, "fromRect") \
	X (CString, kRepresentedFile, "representedFile") \
	X (CString, kSystemView, "systemView") \
	X (CString, kAppActivate, "AppActivate") \
	X (CString, kWindowOpened, "WindowOpened") \
	X (CString, kWindowClosed, "WindowClosed") \
	X (CString, kPerspectiveSelected, "PerspectiveSelected") \
	X (CString, kReplacingView, "ReplacingView") \
	X (String, kDashText, "-") \
	X (String, kLargeText, "large") \
	X (String, kEllipsisText, "...") \
	X (String, kNewlineText, "\n") \
	X (CString, kFilterList, "filterlist") \
	X (CString, kFilterPremulAlpha, "premulalpha") \
	X (CString, kFilterRevertAlpha, "revertalpha") \
	X (CString, kFilterByteSwapRgb, "byteswaprgb") \
	X (CString, kFilterInvert, "invert") \
	X (CString, kFilterGrayscale, "grayscale") \
	X (CString, kFilterAlpha, "alpha") \
	X (CString, kFilterBlend, "blend") \
	X (CString, kFilterLighten, "lighten") \
	X (CString, kFilterNoise, "noise") \
	X (CString, kFilterTint, "tint") \
	X (CString, kFilterColorize, "colorize") \
	X (CString, kFilterLightAdapt, "lightAdapt") \
	X (CString, kFilterSaturate, "saturate") \
	X (CString, kFilterAnalyze, "analyze") \
	X (CString, kFilterBlurX, "blurX") \
	X (CString, kFilterBlurY, "blurY") \
	X (CString, kFilterColor, "color") \
	X (CString, kFilterValue, "value") \
	X (CString, kFilterOpacity, "opacity") \
	X (CString, kFilterOffsetX, "offsetX") \
	X (CString, kFilterOffsetY, "offsetY") \
	X (CString, kFilterOffset, "offset") \
	X (CString, kFilterTransform, "transform")
// clang-format on

namespace GuiFrameworkIds {

// The extern matters: a const at namespace scope has internal linkage by default, and the
// definitions are written without extern. They get external linkage only because the
// implementation file sees these declarations first. The text argument is unused here, and the
// semicolon belongs to the macro because the rows of the list have no separators.
#define ZC_DECLARE_GUI_FRAMEWORK_ID(kind, name, text) extern const kind name;
// The first row, for example, becomes extern const CString kAppSuspended; and the row of kDashText
// becomes extern const String kDashText;. Names must be unique, since a repeated one would be
// defined twice, but texts may repeat: kSizeNormal and kStateNormal are separate constants that
// both read "normal". The kind must be CString or String, because the implementation picks its
// overloads of pooled and entryOf by that type.
ZC_GUI_FRAMEWORK_IDS (ZC_DECLARE_GUI_FRAMEWORK_ID)
#undef ZC_DECLARE_GUI_FRAMEWORK_ID

/** One id of the list: an 8-bit id or a display text. */
struct Entry
{
	// Exactly one of the two pointers is set, so test for null before reading through either. It
	// holds the address of the global constant itself, not a copy: the row of kAppSuspended gives
	// {&kAppSuspended, nullptr}. The entry owns nothing, and the pointer must not be used once the
	// constants are destroyed at exit.
	const CString* cString; ///< null for a display text
	// The row of kDashText gives {nullptr, &kDashText}. The display texts sit in the middle of the
	// list, between kReplacingView and kFilterList, so a loop has to check each entry and cannot
	// treat them as a block at the end.
	const String* string;   ///< null for an 8-bit id
};

/** Every id in the order they are built. */
const Entry* getAll ();
// Computed from the size of the table, so it follows the list by itself. Valid indices into getAll
// run from 0 to getCount () - 1; no null entry marks the end, so a loop needs this count as its
// bound.
int32_t getCount ();

} // namespace GuiFrameworkIds
