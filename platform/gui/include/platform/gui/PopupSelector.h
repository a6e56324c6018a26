#pragma once
// The popup selector: shows a menu as a popup at a place in a view, made by
// class id through the plug-in manager. The stand-in records every popup it
// was asked to show, process-wide, for tests to read.

#include "core/portable/IUnknown.h"
#include "core/values/CString.h"
#include "platform/guiapi/GraphicsTypes.h"

#include <cstdint>
#include <string>
#include <vector>

struct IView;

/** Where and how large a popup may appear. */
struct PopupPlacement
{
	/** The popup's top-left corner in the view's coordinates. */
	Point position;
	/** The view the position belongs to (not retained). */
	IView* view = nullptr;
	int32_t reserved[4] = {0, 0, 0, 0};
	/** The largest width and height the popup may take. */
	int32_t maxWidth = 0;
	int32_t maxHeight = 0;
	/** The view that owns the popup (not retained). */
	IView* parent = nullptr;

	/** A size limit that leaves the size to the screen. */
	static constexpr int32_t kScreenLimit = 0x7FFF;

	/** At the point of the view, which owns the popup; the screen limits its size. */
	static PopupPlacement at (IView* view, Point position)
	{
		PopupPlacement placement;
		placement.position = position;
		placement.view = view;
		placement.maxWidth = kScreenLimit;
		placement.maxHeight = kScreenLimit;
		placement.parent = view;
		return placement;
	}
};

struct IPopupSelector: IUnknown
{
	/** The visual style the popup is drawn in (not retained past the popup)
	    and an option word (0 for a plain popup). */
	virtual void setTheme (IUnknown* theme, int32_t option) = 0;
	/** Shows the menu (an IMenu) as a popup of the kind ("TreeMenu"); true
	    when it was shown. */
	virtual bool popup (IUnknown* menu, const PopupPlacement& placement, const CString& menuKind) = 0;

	static constexpr UID kClassID {0x5A0E7C31, 0x92B4, 0x4D66, 0x8F, 0x1A, 0x37, 0xC9, 0x0B, 0x62, 0xE4, 0x15};
	static constexpr UID kIID {0xC4D19B6E, 0x2F80, 0x4A37, 0xB5, 0x6C, 0x18, 0x9D, 0x73, 0x0E, 0xA2, 0x4F};

protected:
	~IPopupSelector () = default;
};

namespace PopupRecords {

/** One popup as the stand-in showed it. */
struct Record
{
	PopupPlacement placement;
	std::string menuKind;
	IUnknown* theme = nullptr; ///< not retained; compare only
	int32_t option = 0;
	IUnknown* menu = nullptr; ///< not retained; compare only
	/** The items of a RecordingMenu as it lists them ("title -> category/name",
	    "-" for a separator); empty for any other menu. */
	std::vector<std::string> items;
	/** Beside items: the check mark each command item showed when the popup
	    opened (1 checked, 0 not), -1 for one without a check mark or a separator. */
	std::vector<int32_t> checks;
	/** The item chosen (chooseNext), or -1. */
	int32_t chosen = -1;
};

/** How many popups were shown since the last reset. */
int32_t count ();
/** The last one shown; a default record before any. */
const Record& last ();
void reset ();
/** The next popup of a RecordingMenu chooses its first command item of this
    title (UTF-8) once recorded, as a choice on screen does: the item's
    command runs when it is enabled. An empty title chooses none; reset
    forgets the choice. */
void chooseNext (const std::string& title);
/** Test switch: while set, the class makes no popup selector. */
void refuseCreation (bool refuse);

} // namespace PopupRecords
