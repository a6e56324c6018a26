/*
 * Draws the pieces of an item view's cells (icons, check boxes, titles and text) and opens a popup
 * menu below a cell on request. The drawing methods take the port, rectangle and style from a
 * CellDrawInfo and draw nothing without a port. Disabled state takes three routes: icons get a
 * lower opacity, check boxes a painter state, and both text methods a brush from makeTextBrush.
 * For the popup, a BoxedEditInfo carries the cell's view, rectangle and event as an object, so
 * that it can travel as a message argument to invokeMethod and be read by property name.
 */
#include "app/ItemModel.h"

#include "app/BoxedGeometry.h"
#include "app/Font.h"
#include "app/ViewBox.h"

#include "core/object/IMessage.h"
#include "core/portable/Truncate.h"
#include "core/values/Variant.h"
#include "platform/gui/Image.h"
#include "platform/gui/ItemView.h"
#include "platform/gui/Menu.h"
#include "platform/gui/PopupSelector.h"
#include "platform/gui/ThemePainter.h"
#include "platform/system/PlugInManager.h"

#include <algorithm>
#include <cmath>

DEFINE_CLASS_HIDDEN (ItemModel, Object, "ItemModel");
// Boxes come only from a model's edit operation: by name a plain Object.
DEFINE_CLASS_RECORD (
	ItemModel::BoxedEditInfo, Object, "ItemModel::BoxedEditInfo", [] () -> Object* { return new Object; }, nullptr,
	false);

namespace {

// The argument names follow the order invokeMethod reads them in: 0 is the menu, 1 the edit info.
// A null row ends the table.
const ClassRecord::MethodRow kItemModelMethods[] = {{"doPopup", "menu, editInfo", nullptr},
                                                    {nullptr, nullptr, nullptr}};
// These names must match the strings that BoxedEditInfo::getProperty compares with.
const ClassRecord::PropertyRow kEditInfoProperties[] = {
	{"view", 0, "object"}, {"rect", 0, "Boxed::Rect"}, {"editEvent", 0, "Boxed::MouseEvent"}, {nullptr, 0, nullptr}};

// Runs during static initialisation. Objects in one source file are initialised in order of
// definition, so this must stay below the class records it completes.
const bool recordsCompleted = [] {
	ItemModel::classRecord.setMethodTable (kItemModelMethods);
	ItemModel::BoxedEditInfo::classRecord.setPropertyTable (kEditInfoProperties);
	return true;
}();

constexpr float kDisabledOpacity = 0.4f;

IUnknown* themeOf (IItemView* view)
{
	// ViewBox hands out the theme without adding a reference, so callers must not release it.
	return view ? ViewBox (view->asView ()).getTheme () : nullptr;
}

/** Where a length starts when centred between two edges, as the views lay
    out: the half-length and the half-span truncated separately. Extreme
    values saturate instead of wrapping. */
int32_t centredStart (int32_t low, int32_t high, int32_t length)
{
	// For edges 0 and 4 and length 3 this gives 0 - 1 + 2 = 1, while halving the difference (4 -
	// 3) / 2 would give 0. A length greater than the span starts before the low edge: 0, 16 and 32
	// give -8.
	return Core::saturateToInt32 (int64_t (low) - length / 2 + (int64_t (high) - low) / 2);
}

Rect rectAt (int32_t left, int32_t top, int32_t width, int32_t height)
{
	return {left, top, Core::saturateToInt32 (int64_t (left) + width), Core::saturateToInt32 (int64_t (top) + height)};
}

/** A colour channel of a disabled, unselected row: the text half-way to
    the background. */
uint8_t fadedChannel (uint8_t text, uint8_t back)
{
	// Text 200 on background 50 gives 100.39 + 25, truncated to 125; 255 on 255 gives 128 + 127 =
	// 255, so equal white stays white.
	double value = text * 128. / 255. + std::trunc (back * 0.5);
	return uint8_t (std::trunc (std::min (255., value)));
}

} // namespace

//------------------------------------------------------------------------------------------------
// ItemModel

tresult ItemModel::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Object, IItemModel> (this, iid, object);
}

Object* ItemModel::clone () const
{
	auto* copy = new ItemModel;
	copy->itemView = itemView;
	return copy;
}

void ItemModel::detachView (IItemView* view)
{
	// A view other than the current one changes nothing, so a late detach cannot drop a newer
	// view.
	if (view == itemView)
		itemView = nullptr;
}

IUnknown* ItemModel::getItemObject (const ItemIndex& index)
{
	IUnknown* object = index.getObject ();
	if (object)
		object->retain ();
	// The caller receives a reference of its own and has to release it; null is passed through.
	return object;
}

bool ItemModel::invokeMethod (Variant& result, IMessage& message)
{
	if (message.getID () != "doPopup")
		return Object::invokeMethod (result, message);

	AutoPtr<IMenu> menu = queryAs<IMenu> (message.getArg (0).getObject ());
	auto* editInfo = unknownCast<BoxedEditInfo> (message.getArg (1).getObject ());
	if (menu && editInfo)
	{
		const EditInfo& info = editInfo->get ();
		IView* view = info.view ? info.view->asView () : nullptr;
		AutoPtr<IPopupSelector> popup (GetPlugInManager ()->createObject<IPopupSelector> (IPopupSelector::kClassID));
		if (popup)
		{
			popup->setTheme (themeOf (info.view), 0);
			popup->popup (menu.get (), PopupPlacement::at (view, {info.rect.left, info.rect.bottom}),
			              CString ("TreeMenu"));
		}
	}
	// The message counts as handled even when an argument had the wrong type or no popup could be
	// made; the result is empty either way.
	result.clear ();
	return true;
}

Rect ItemModel::drawIcon (const CellDrawInfo& info, IImage* image, bool enabled, bool fit)
{
	if (!image || !info.port)
		return info.rect;
	ImageDrawOptions faded;
	faded.alpha = kDisabledOpacity;
	const ImageDrawOptions* options = enabled ? nullptr : &faded;
	if (fit)
	{
		// The image gets the whole cell here, so its own size and its "normal" frame play no part.
		GetThemePainter ()->drawImage (info.port, image, -1, info.rect, options, info.style.painterValue);
		return info.rect;
	}
	int32_t width = image->getWidth ();
	int32_t height = image->getHeight ();
	// The image keeps its own size and may reach beyond the cell; the returned rectangle is the
	// area drawn to, not the cell.
	Rect rect = rectAt (centredStart (info.rect.left, info.rect.right, width),
	                    centredStart (info.rect.top, info.rect.bottom, height), width, height);
	int32_t frame = image->getFrameIndex (CString ("normal"));
	GetThemePainter ()->drawImage (info.port, image, frame, rect, options, info.style.painterValue);
	return rect;
}

void ItemModel::drawCheckBox (const CellDrawInfo& info, bool checked, bool enabled, int32_t alignment)
{
	if (!info.port)
		return;
	IThemePainter* painter = GetThemePainter ();
	int32_t side = painter->getThemeMetric (themeOf (info.view), IThemePainter::kCheckBoxSize);
	int32_t left = centredStart (info.rect.left, info.rect.right, side);
	// Left wins when both flags are set; with neither, the box stays centred. Vertically it is
	// centred in all cases.
	if (alignment & kCheckBoxLeft)
		left = info.rect.left;
	else if (alignment & kCheckBoxRight)
		left = Core::saturateToInt32 (int64_t (info.rect.right) - side);
	Rect box = rectAt (left, centredStart (info.rect.top, info.rect.bottom, side), side, side);
	int32_t state = (checked ? IThemePainter::kChecked : 0) | IThemePainter::kCheckBox;
	painter->drawCheckBox (info.port, box, state, enabled ? IThemePainter::kNormal : IThemePainter::kDisabled);
}

void ItemModel::drawTitle (const CellDrawInfo& info, const String& text, bool enabled, uint32_t extraFontStyle,
                           int32_t alignment)
{
	if (!info.port)
		return;
	// The extra style goes into a local copy, leaving the cell's own style as it was.
	Font font (info.style.font);
	font.style |= extraFontStyle;
	String shown (text);
	// Shortening has to follow the style change, because the added style can alter the text's
	// width.
	Font::shortenText (shown, float (info.rect.getWidth ()), font, Font::kShortenEnd);
	info.port->drawText (info.rect, shown, font, makeTextBrush (info, enabled), alignment);
}

void ItemModel::drawItemText (const CellDrawInfo& info, const String& text, int32_t alignment, bool enabled,
                              uint32_t extraFontStyle)
{
	if (!info.port)
		return;
	Font font (info.style.font);
	font.style |= extraFontStyle;
	// Unlike drawTitle, this passes the full text on without shortening it to the cell's width.
	info.port->drawTextBox (info.rect, text, font, makeTextBrush (info, enabled), alignment);
}

Brush ItemModel::makeTextBrush (const CellDrawInfo& info, bool enabled)
{
	const Colour black {0, 0, 0, 255};
	bool solidText = info.style.textBrush.kind == Brush::kSolid;
	// Only a solid brush supplies a usable colour here; for other kinds black stands in, as it
	// does for the background below.
	Colour text = solidText ? info.style.textBrush.colour : black;
	Brush brush {Brush::kSolid, black};
	if (enabled)
		brush.colour = text;
	else if (info.isSelected ())
	{
		brush.colour = text;
		// The alpha is replaced, not scaled, so the text's own alpha has no effect on a disabled
		// selected row.
		brush.colour.alpha = 127;
	}
	else
	{
		Colour back = info.style.backBrush.kind == Brush::kSolid ? info.style.backBrush.colour : black;
		brush.colour.red = fadedChannel (text.red, back.red);
		brush.colour.green = fadedChannel (text.green, back.green);
		brush.colour.blue = fadedChannel (text.blue, back.blue);
		// The background's alpha is not used: a text alpha of 255 gives 128 + 127 = 255, and 0
		// gives 127.
		brush.colour.alpha = uint8_t (std::trunc (std::min (255., text.alpha * 128. / 255. + 127.)));
	}
	return brush;
}

//------------------------------------------------------------------------------------------------
// ItemModel::BoxedEditInfo

ItemModel::BoxedEditInfo::BoxedEditInfo (const EditInfo& info)
: info (info)
{
	// The copied struct holds a plain pointer, so the box takes a reference that its destructor
	// gives back; the view thus stays valid while a message carries the box.
	if (this->info.view)
		this->info.view->retain ();
}

ItemModel::BoxedEditInfo::~BoxedEditInfo ()
{
	if (info.view)
		info.view->release ();
}

bool ItemModel::BoxedEditInfo::getProperty (Variant& value, const CString& name)
{
	if (name == "view")
	{
		value = Variant (static_cast<IUnknown*> (info.view), true);
		return true;
	}
	if (name == "rect")
	{
		AutoPtr<Boxed::Rect> rect (new Boxed::Rect (info.rect));
		// The local AutoPtr lets go at the end of the block, so the variant needs its own
		// reference to keep the new box alive.
		value = Variant (rect->asUnknown (), true);
		return true;
	}
	if (name == "editEvent")
	{
		// Clearing first means that an edit not started by the mouse answers an empty value, yet
		// still true, since the property itself is known.
		value.clear ();
		if (info.event.isMouse ())
		{
			AutoPtr<Boxed::MouseEvent> event (new Boxed::MouseEvent (info.event.mouse));
			value = Variant (event->asUnknown (), true);
		}
		return true;
	}
	return Object::getProperty (value, name);
}
