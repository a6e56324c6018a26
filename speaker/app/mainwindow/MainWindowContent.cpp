/*
 * Fills the main window with views and keeps them in step with the speaker list, the active venue
 * and room, and the inspectors. ScreenState waits for the application's signal that its interface
 * is up, makes the MainWindowContent, has the host open it and adds it as an idle task. From then
 * on onIdle calls refresh, which compares what is shown with the present state and rebuilds the
 * parts that differ. Views hear that they are attached or removed through tellAttachment, which
 * depends on onScreen, so placing and removing must go through the methods that check it.
 */
#include "speaker/app/MainWindowContent.h"

#include "speaker/app/GroupInspector.h"
#include "speaker/app/MainWindowParts.h"
#include "speaker/app/PresetList.h"
#include "speaker/app/ScrollBar.h"
#include "speaker/app/SpeakerInspector.h"
#include "speaker/app/SpeakerNetworkItem.h"
#include "speaker/app/SpeakerNetworkManager.h"
#include "speaker/app/SpeakerRoom.h"
#include "speaker/app/Venue.h"
#include "speaker/app/VenueHistoryItemCollection.h"
#include "speaker/app/VenueHost.h"
#include "speaker/app/VenueManager.h"
#include "speaker/app/VenuePanels.h"
#include "speaker/app/ViewStyle.h"

#include "mainwindow/ActionButton.h"

#include "speaker/SpeakerComponent.h"

#include "app/Application.h"
#include "app/Component.h"
#include "app/ListViewItem.h"
#include "app/ParameterControl.h"
#include "app/ViewBox.h"
#include "app/ComponentInterfaces.h"
#include "audioviews/graphics/StyleReader.h"
#include "audioviews/graphics/ViewEvents.h"
#include "core/object/BaseRuntime.h"
#include "core/object/IObserver.h"
#include "core/object/Message.h"
#include "core/object/ObjectNode.h"
#include "core/object/SignalChannels.h"
#include "core/values/CString.h"
#include "core/values/String.h"
#include "core/values/Variant.h"
#include "params/IParameter.h"
#include "platform/gui/ColumnList.h"
#include "platform/gui/DragSession.h"
#include "storage/Settings.h"
#include "storage/XmlSettings.h"
#include "platform/gui/GraphicsPort.h"
#include "platform/gui/GraphicsText.h"
#include "platform/gui/Image.h"
#include "platform/gui/ItemView.h"
#include "platform/gui/StandardControl.h"
#include "platform/gui/ThemeManager.h"
#include "platform/gui/Tooltip.h"
#include "platform/gui/UserControlView.h"
#include "platform/gui/View.h"
#include "platform/gui/WindowManager.h"
#include "platform/system/PlugInManager.h"
#include "platform/system/SystemTicks.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

const Colour kListText {0x20, 0x20, 0x20, 255};
const Colour kListSelection {0xCC, 0xDD, 0xF5, 255};
const Colour kListRule {0xE0, 0xE2, 0xE6, 255};
const Colour kWhite {255, 255, 255, 255};

String textOf (IParameter* param)
{
	String text;
	// A missing parameter reads as empty text, so callers can pass the result of findParameter
	// unchecked.
	if (param)
		param->getValue ().toString (text);
	return text;
}

void collectViews (IView* view, std::vector<AutoPtr<IView>>& views)
{
	// A parent comes before its children, and each entry holds a reference to its view.
	views.push_back (AutoPtr<IView>::shared (view));
	for (int32_t i = 0; i < view->countChildViews (); i++)
		if (IView* child = view->getChildView (i))
			collectViews (child, views);
}

/** The window's attachment, as a window tells the views of a tree put into
    it: every view of the tree as it stands now. */
void tellAttachment (IView* top, bool attached)
{
	if (!top)
		return;
	// The list is complete before the first event goes out. Views that a handler adds are not told
	// here, and views that it removes stay alive until the loop ends.
	std::vector<AutoPtr<IView>> views;
	collectViews (top, views);
	GuiEvent event;
	event.eventClass = GuiEvent::kView;
	event.subCode = attached ? GuiEvent::kAttached : GuiEvent::kRemoved;
	for (const AutoPtr<IView>& view : views)
		if (AutoPtr<IUserControlViewDriver> driver = queryAs<IUserControlViewDriver> (view))
			driver->injectEvent (event);
}

/** The view of what a view factory made (its reference passes on), or null. */
IView* takeView (IUnknown* made)
{
	AutoPtr<IUnknown> held (made);
	AutoPtr<IView> view = queryAs<IView> (held);
	// Both holders let go of their references on return; this extra one is what the caller gets to
	// own.
	if (view)
		view->retain ();
	return view;
}

/** The object at the "/"-separated path below the start, or null. */
IUnknown* findObject (IUnknown* start, std::string_view path)
{
	// For "a/b" the child "a" of the start is looked up, then its child "b". A missing step ends
	// the walk with null, and an empty path gives the start itself.
	IUnknown* object = start;
	size_t at = 0;
	while (object && at < path.size ())
	{
		size_t slash = path.find ('/', at);
		std::string segment (path.substr (at, slash == std::string_view::npos ? std::string_view::npos : slash - at));
		AutoPtr<IObjectNode> node = queryAs<IObjectNode> (object);
		object = node ? node->findChildNode (String (segment.c_str ())) : nullptr;
		if (slash == std::string_view::npos)
			break;
		at = slash + 1;
	}
	return object;
}

/** The parameter at the path: the component's path, then the parameter's name. */
IParameter* findParam (IUnknown* start, std::string_view path)
{
	// "eq/band/gain" is split into the owner "eq/band" and the name "gain". Without a slash the
	// start itself must be the component.
	size_t slash = path.rfind ('/');
	IUnknown* owner = slash == std::string_view::npos ? start : findObject (start, path.substr (0, slash));
	Component* component = unknownCast<Component> (owner);
	std::string name (slash == std::string_view::npos ? path : path.substr (slash + 1));
	return component ? component->findParameter (CString (name.c_str ())) : nullptr;
}

/** A standard control on the parameter; check buttons and buttons carry
    the label as their title, the others have it drawn beside them (the
    label is then handed back). */
IView* paramControl (IParameter* param, const char* label, String& drawnLabel)
{
	int32_t kind = ParameterControls::kindOf (param);
	bool titled = kind == StandardControlState::kCheckButton || kind == StandardControlState::kButton;
	IView* control = ParameterControls::create (param, Rect (), String (titled ? label : ""));
	// When no control could be made the label stays empty too, so no text is drawn beside a gap.
	drawnLabel = String (control && !titled ? label : "");
	return control;
}

/** The view the object at the "/"-separated path below the start makes. */
IView* makeView (IUnknown* start, const char* path, const char* name, const Rect& size)
{
	AutoPtr<IViewFactory> factory = queryAs<IViewFactory> (findObject (start, path));
	if (!factory)
		return nullptr;
	return takeView (factory->createView (CString (name), Variant (), size));
}

/** Hears a subject's messages and has the content refresh soon. */
class RefreshOnChange final: public Object
{
public:
	RefreshOnChange (MainWindowContent& content, Object* subject)
	: content (content),
	  subject (subject)
	{
		// Without a subject, as when there is no venue manager, the object simply hears nothing.
		if (subject)
			subject->addObserver (asObserver ());
	}
	~RefreshOnChange () override
	{
		if (subject)
			subject->removeObserver (asObserver ());
	}
	void notify (ISubject*, IMessage& message) override
	{
		if (messageIdEquals (message, "destroyed"))
		{
			// Unhooked at once and forgotten: the destructor would otherwise call into an object
			// that is gone.
			subject->removeObserver (asObserver ());
			subject = nullptr;
		}
		content.refreshSoon ();
	}

private:
	MainWindowContent& content;
	Object* subject;
};

/** The speaker's list item; null when it is not listed. */
SpeakerNetworkItem* listItemOf (SpeakerComponent* speaker)
{
	// A missing manager counts as an empty list, so the result is then null. The item found is not
	// retained.
	SpeakerNetworkManager* manager = SpeakerNetworkManager::peek ();
	for (int32_t i = 0, count = manager ? manager->countSpeakerItems () : 0; i < count; i++)
		if (SpeakerNetworkItem* item = manager->getSpeakerItemAt (i); item && item->getSpeakerComponent () == speaker)
			return item;
	return nullptr;
}

/** The name the speaker list shows for the speaker; empty when it is not listed. */
String speakerName (SpeakerComponent* speaker)
{
	SpeakerNetworkItem* item = listItemOf (speaker);
	return item ? textOf (item->findParameter (CString ("name"))) : String ();
}

/** The identifier the speaker list shows beside the name; empty when it is not listed. */
String speakerID (SpeakerComponent* speaker)
{
	SpeakerNetworkItem* item = listItemOf (speaker);
	return item ? item->getSpeakerID () : String ();
}

/** The view draws in the named style of the application's theme, when the
    theme has one. */
void setNamedStyle (IView* view, const char* name)
{
	AutoPtr<IVisualStyle> theme = queryAs<IVisualStyle> (ViewBox::getDefaultStyle ());
	if (IVisualStyle* style = view && theme ? theme->getStyle (CString (name)) : nullptr)
		ViewBox (view).setOwnStyle (style);
}

/** What the list shows, to tell when it changed. */
std::string listSignature ()
{
	// One line per speaker with name, identifier and selection mark, parted by tabs, as in "Hall",
	// "12", "1". A change of order, count, name, identifier or selection therefore changes the
	// text.
	std::string signature;
	SpeakerNetworkManager* manager = SpeakerNetworkManager::peek ();
	for (int32_t i = 0, count = manager ? manager->countSpeakerItems () : 0; i < count; i++)
		if (SpeakerNetworkItem* item = manager->getSpeakerItemAt (i))
		{
			MutableCString name (textOf (item->findParameter (CString ("name"))), TextEncoding::kUTF8);
			MutableCString id (item->getSpeakerID (), TextEncoding::kUTF8);
			signature += std::string (name.str () ? name.str () : "") + '\t' + (id.str () ? id.str () : "") + '\t' +
			             (item->isSelected () ? '1' : '0') + '\n';
		}
	return signature;
}

} // namespace

// SpeakerListView ------------------------------------------------------------------

namespace {

/** The first selected speaker of the list, or null. */
SpeakerNetworkItem* selectedSpeaker ()
{
	SpeakerNetworkManager* manager = SpeakerNetworkManager::peek ();
	for (int32_t i = 0, count = manager ? manager->countSpeakerItems () : 0; i < count; i++)
		if (SpeakerNetworkItem* item = manager->getSpeakerItemAt (i); item && item->isSelected ())
			return item;
	return nullptr;
}

/** The speaker selected alone and its properties opened (later). */
void editSpeaker (SpeakerNetworkItem& item)
{
	if (IParameter* edit = item.getParameterByTag (SpeakerNetworkItem::kEditSpeakerPropsTag))
		edit->setValue (Variant (int64_t (1)), true);
}

} // namespace

SpeakerListView::SpeakerListView (const Rect& size)
: UserControl (size, StyleFlags (), String ("NetworkBrowser"))
{
	if (!getView ())
		return;
	// The selection is looked up at the press, not when the button is made, and the item is held
	// while the edit is set off.
	editButton = ActionButton::create (Rect (), String ("Edit Speaker"), [] {
		if (AutoPtr<SpeakerNetworkItem> item = AutoPtr<SpeakerNetworkItem>::shared (selectedSpeaker ()))
			editSpeaker (*item);
	});
	if (editButton)
		getView ()->addChildView (editButton);
	bar = new ScrollBar (ScrollBar::kVertical, [this] (int32_t offset) { scrollTo (offset); });
	if (IView* barView = bar->getView ())
		getView ()->addChildView (barView);
	else
	{
		bar->release ();
		bar = nullptr;
	}
	refresh ();
}

// Just the button's enabled state needs care here: the rows are read from the manager at each
// draw, so the view keeps no copy of them.
void SpeakerListView::refresh ()
{
	IStandardControl* control = StandardControls::find (editButton);
	if (!control)
		return;
	StandardControlState state = control->getState ();
	state.enabled = selectedSpeaker () != nullptr;
	control->setState (state);
}

void SpeakerListView::onSizeChanged (Point size)
{
	UserControl::onSizeChanged (size);
	if (editButton)
	{
		// Centres the button in the foot: with a foot of 40, a control of 24 and a height of 400
		// the top is 360 + 8 = 368.
		int32_t top = size.y - kFootHeight + (kFootHeight - InspectorLayout::kControlHeight) / 2;
		editButton->setSize (Rect (8, top, std::max (8, size.x - 8), top + InspectorLayout::kControlHeight), true);
	}
	// A higher view allows less scrolling, so the old offset is limited again; this also places
	// the bar for the new size.
	scrollTo (scroll);
}

int32_t SpeakerListView::countRows () const
{
	SpeakerNetworkManager* manager = SpeakerNetworkManager::peek ();
	return manager ? manager->countSpeakerItems () : 0;
}

bool SpeakerListView::overflows () const
{
	if (!getView ())
		return false;
	// Worked out from the view's size and not through getRowsRect, which itself calls overflows
	// for its width; the two would call each other without end.
	int32_t height = std::max (0, getView ()->getSize ().getHeight () - kFootHeight);
	return ScrollBar::isNeeded (countRows () * kRowHeight, height);
}

Rect SpeakerListView::getRowsRect () const
{
	if (!getView ())
		return Rect ();
	const Rect& size = getView ()->getSize ();
	int32_t right = std::max (0, size.getWidth () - (overflows () ? ScrollBar::kThickness : 0));
	return Rect (0, 0, right, std::max (0, size.getHeight () - kFootHeight));
}

ScrollBar* SpeakerListView::getBar () const
{
	return overflows () ? bar : nullptr;
}

void SpeakerListView::placeBar ()
{
	if (!bar || !getView ())
		return;
	Rect rows = getRowsRect ();
	// The bar stands to the right of the rows, in the width that getRowsRect gave up for it, and
	// ends above the foot.
	Rect place = overflows () ? Rect (rows.right, rows.top, getView ()->getSize ().getWidth (), rows.bottom) : Rect ();
	if (bar->getView ()->getSize () != place)
		bar->getView ()->setSize (place, true);
	bar->setRange (countRows () * kRowHeight, rows.getHeight (), scroll);
}

void SpeakerListView::scrollTo (int32_t offset)
{
	// Ten rows of 20 in a height of 150 can scroll by at most 50; when the rows all fit, the one
	// possible offset is 0.
	int32_t most = std::max (0, countRows () * kRowHeight - getRowsRect ().getHeight ());
	int32_t now = std::clamp (offset, 0, most);
	if (now != scroll)
	{
		scroll = now;
		getViewBox ().invalidate ();
	}
	// The rows' count or the part's size may have changed as well.
	placeBar ();
}

Rect SpeakerListView::getRowRect (int32_t row) const
{
	// Relative to the view, so a row scrolled out at the top gets a negative top. The row number
	// is not checked against the count.
	int32_t top = row * kRowHeight - scroll;
	return Rect (0, top, getRowsRect ().getWidth (), top + kRowHeight);
}

SpeakerNetworkItem* SpeakerListView::itemAt (Point where) const
{
	SpeakerNetworkManager* manager = SpeakerNetworkManager::peek ();
	// The foot does not belong to a row, although rows drawn under it may reach that far.
	if (!manager || where.y < 0 || where.y >= getRowsRect ().bottom)
		return nullptr;
	// With rows 20 high and an offset of 30, y = 15 gives 45 / 20, row 2. The place may lie below
	// the last row, so callers test the result for null.
	return manager->getSpeakerItemAt ((where.y + scroll) / kRowHeight);
}

bool SpeakerListView::onMouseWheel (const GuiEvent& event)
{
	// Declined when there is nothing to scroll. Otherwise a turn moves by one row, and scrollTo
	// stops at the ends.
	if (!overflows ())
		return false;
	scrollTo (scroll + (event.subCode == 0 ? -kRowHeight : kRowHeight));
	return true;
}

void SpeakerListView::draw (const GuiEvent& event)
{
	AutoPtr<IGraphicsPort> port = ViewEvents::interfaceOf<IGraphicsPort> (event.first);
	SpeakerNetworkManager* manager = SpeakerNetworkManager::peek ();
	if (!port || !getView () || !manager)
		return;
	const Rect rows = getRowsRect ();
	const int32_t width = rows.getWidth ();
	const int32_t rowsBottom = rows.bottom;
	const GraphicsFont& font = GetGraphicsText ()->getDefaultFont ();
	for (int32_t row = 0; row < manager->countSpeakerItems (); row++)
	{
		SpeakerNetworkItem* item = manager->getSpeakerItemAt (row);
		int32_t top = row * kRowHeight - scroll;
		// The rows the part shows, whole or in part: the foot covers what
		// reaches below it.
		if (!item || top <= -kRowHeight || top >= rowsBottom)
			continue;
		if (item->isSelected ())
			port->fillRect (Rect (0, top, width, top + kRowHeight), Brush::solid (kListSelection));
		// The speaker's icon (its selected look while selected) before its name.
		int32_t iconTop = top + (kRowHeight - kIconSize) / 2;
		if (IImage* icon = item->getIcon ())
			port->drawImage (icon, Rect (0, 0, icon->getWidth (), icon->getHeight ()),
			                 Rect (4, iconTop, 4 + kIconSize, iconTop + kIconSize), ImageMode ());
		// The name has the first three fifths of the width and the identifier the rest: in 200
		// units the name ends at 120 and the identifier runs from 120 to 196.
		port->drawText (Rect (kIconSize + 8, top, width * 3 / 5, top + kRowHeight),
		                textOf (item->findParameter (CString ("name"))), font, Brush::solid (kListText),
		                IGraphicsPort::kAlignLeft);
		port->drawText (Rect (width * 3 / 5, top, width - 4, top + kRowHeight), item->getSpeakerID (), font,
		                Brush::solid (kListText), IGraphicsPort::kAlignLeft);
		port->drawLine ({0, top + kRowHeight - 1}, {width, top + kRowHeight - 1}, Pen {Pen::kSolid, kListRule, 1.f});
	}
	// The foot, inside the panel's frame, on the window's ground.
	const Rect& size = getView ()->getSize ();
	// Painted after the rows, since the last visible one may reach into the foot. One unit stays
	// free at the sides and the bottom for the panel's frame.
	if (rowsBottom < size.getHeight () - 1 && size.getWidth () > 2)
		port->fillRect (Rect (1, rowsBottom, size.getWidth () - 1, size.getHeight () - 1),
		                Brush::solid (MainWindow::kGround));
}

bool SpeakerListView::onMouseDown (const GuiEvent& event)
{
	Point where = GuiEvent::pointOf (event.first);
	if (!getView () || !(event.second & ViewEvents::kLeftButton))
		return UserControl::onMouseDown (event);
	// Held, so the item stays alive if the list changes while the press is handled.
	AutoPtr<SpeakerNetworkItem> item = AutoPtr<SpeakerNetworkItem>::shared (itemAt (where));
	if (!item)
		return UserControl::onMouseDown (event);
	// Tested before the double click and the plain press, as a drag must not change the selection
	// or open the properties.
	if (PressClassifier::isDragStart (getView ()))
	{
		if (item->canDrag ())
		{
			// The speaker's icon follows the pointer, as a placed speaker's does.
			AutoPtr<DragSession> session (new DragSession (asUnknown ()));
			session->addItem (item->asUnknown ());
			StyleReader reader (ViewStyle::of (getViewBox ()));
			session->setDragImage (item->getIcon (), reader.getColour ("backcolor", kWhite));
			session->run ();
		}
		// A drag of a speaker that cannot be dragged is used up as well, and does not fall through
		// to a selection.
		return true;
	}
	// A double click (that drags nothing) edits the speaker: selected
	// alone, its properties open.
	if (PressClassifier::isDoubleClick (getView ()))
	{
		editSpeaker (*item);
		return true;
	}
	// A plain press is passed on to the item, with the buttons and keys from the event, and the
	// item does the selecting.
	MouseEvent press;
	press.where = where;
	press.keys = uint32_t (event.second);
	item->onEdit (EditEvent::of (press));
	return true;
}

bool SpeakerListView::onContextMenu (const GuiEvent& event)
{
	Point where = GuiEvent::pointOf (event.first);
	AutoPtr<SpeakerNetworkItem> item = AutoPtr<SpeakerNetworkItem>::shared (itemAt (where));
	if (!item)
		return UserControl::onContextMenu (event);
	// An item that is selected already leaves the selection as it is, so a selection of several
	// speakers survives opening the menu.
	if (!item->isSelected ())
		item->setSelected (true, true);
	showContextMenu (item->asUnknown (), where);
	return true;
}

// ControlPanel -----------------------------------------------------------------------

ControlPanel::ControlPanel (const Rect& size, const String& title)
: UserControl (size, StyleFlags (), title)
{}

void ControlPanel::addControl (IView* view, const Rect& place, const String& label, const Rect& labelPlace)
{
	// A null view is accepted, as for a parameter that gave no control; its label is then left out
	// too.
	if (!view)
		return;
	// Sized before it becomes a child. If the panel has no view of its own, the control is
	// released but its label is still recorded.
	view->setSize (place, false);
	if (getView ())
		getView ()->addChildView (view);
	else
		view->release ();
	if (!label.isEmpty ())
		addLabel (label, labelPlace);
}

void ControlPanel::addLabel (const String& label, const Rect& place)
{
	labels.push_back ({label, place});
	if (getView ())
		getView ()->invalidate (place);
}

// Labels are told apart by their top edge alone; of several on one line the first one added is
// found.
String ControlPanel::findLabel (int32_t top) const
{
	for (const Label& label : labels)
		if (label.place.top == top)
			return label.text;
	return String ();
}

void ControlPanel::setLabelText (size_t index, const String& text)
{
	// The room row's text is set again on each refresh, so an unchanged text must not cause a
	// repaint.
	if (index >= labels.size () || labels[index].text == text)
		return;
	labels[index].text = text;
	if (getView ())
		getView ()->invalidate (labels[index].place);
}

void ControlPanel::setLabelPlace (size_t index, const Rect& place)
{
	if (index >= labels.size () || labels[index].place == place)
		return;
	// Both the old and the new place are repainted; otherwise the text would stay visible where it
	// was.
	if (getView ())
		getView ()->invalidate (labels[index].place);
	labels[index].place = place;
	if (getView ())
		getView ()->invalidate (place);
}

void ControlPanel::draw (const GuiEvent& event)
{
	AutoPtr<IGraphicsPort> port = ViewEvents::interfaceOf<IGraphicsPort> (event.first);
	if (!port)
		return;
	const GraphicsFont& font = GetGraphicsText ()->getDefaultFont ();
	for (const Label& label : labels)
		port->drawText (label.place, label.text, font, Brush::solid (kListText), IGraphicsPort::kAlignLeft);
}

// PresetListView -------------------------------------------------------------------

PresetListView::PresetListView (const Rect& size, PresetList& presetList, const char* name)
: UserControl (size, StyleFlags (), String (name)),
  list (AutoPtr<PresetList>::shared (&presetList))
{
	// This item view is not put into the window. The rows are drawn here, and the item view is
	// what the list is given to work with when it draws, edits, selects or sets the focus. If it
	// cannot be made, onMouseDown declines presses.
	void* made = nullptr;
	if (GetPlugInManager ()->createInstance (ViewClasses::kItemView, IItemView::kIID, &made) == kResultOk && made)
	{
		items = AutoPtr<IItemView> (static_cast<IItemView*> (made));
		items->setModel (static_cast<IItemModel*> (list.get ()));
	}
}

PresetListView::~PresetListView ()
{
	// The model is taken off while the list is still held, so the item view is not left pointing
	// at it.
	if (items)
		items->setModel (nullptr);
}

std::string PresetListView::signature () const
{
	// One line per preset, a star after the selected one, then the delete state: two presets with
	// the second selected give "Hall", "Stage*" and, say, "0". The state is included because the
	// delete cell looks different with it.
	std::string text;
	ListViewItem* selected = list->getSelectedItem ();
	for (int32_t row = 0; row < list->countItemsInList (); row++)
		if (ListViewItem* item = list->getItem (row))
		{
			MutableCString title (item->getTitle (), TextEncoding::kUTF8);
			text += std::string (title.str () ? title.str () : "") + (item == selected ? "*\n" : "\n");
		}
	return text + std::to_string (list->getDeleteState ());
}

int32_t PresetListView::columnAt (int32_t x) const
{
	// Adds up the widths until x lies inside: with columns of 100 and 20, x = 110 is in column 1
	// and x = 120 in none. A negative x skips the loop and gives -1 as well.
	IColumnList* columns = list->getColumns ();
	int32_t right = 0;
	for (int32_t column = 0, count = columns ? columns->countColumns () : 0; x >= 0 && column < count; column++)
	{
		right += columns->getColumnWidth (column);
		if (x < right)
			return column;
	}
	return -1;
}

Rect PresetListView::cellRect (int32_t row, int32_t column) const
{
	// The left edge is the sum of the widths before the column. The rows are not scrolled, so the
	// top follows from the row number alone.
	IColumnList* columns = list->getColumns ();
	int32_t left = 0;
	for (int32_t i = 0; columns && i < column; i++)
		left += columns->getColumnWidth (i);
	int32_t width = columns ? columns->getColumnWidth (column) : 0;
	return Rect (left, row * kRowHeight, left + width, (row + 1) * kRowHeight);
}

void PresetListView::draw (const GuiEvent& event)
{
	AutoPtr<IGraphicsPort> port = ViewEvents::interfaceOf<IGraphicsPort> (event.first);
	if (!port || !getView ())
		return;
	int32_t width = getView ()->getSize ().getWidth ();
	int32_t height = getView ()->getSize ().getHeight ();
	port->fillRect (Rect (0, 0, width, height), Brush::solid ({255, 255, 255, 255}));
	port->frameRect (Rect (0, 0, width, height), Pen {Pen::kSolid, {196, 200, 208, 255}, 1.f});
	const GraphicsFont& font = GetGraphicsText ()->getDefaultFont ();
	ListViewItem* selected = list->getSelectedItem ();
	// The list draws the delete cell; what it shows there depends on its state.
	CellDrawInfo cell;
	cell.view = items;
	cell.port = port;
	cell.style.font = font;
	cell.style.textBrush = Brush::solid (kListText);
	cell.style.backBrush = Brush::solid (kListSelection);
	// Just the right edge of this cell is used, to end the titles before the delete column.
	Rect name = cellRect (0, 0);
	for (int32_t row = 0; row < list->countItemsInList () && row * kRowHeight < height; row++)
		if (ListViewItem* item = list->getItem (row))
		{
			int32_t top = row * kRowHeight;
			if (item == selected)
				port->fillRect (Rect (1, top + 1, width - 1, top + kRowHeight), Brush::solid (kListSelection));
			port->drawText (Rect (6, top, std::min (name.right, width) - 4, top + kRowHeight), item->getTitle (), font,
			                Brush::solid (kListText), IGraphicsPort::kAlignLeft);
			cell.rect = cellRect (row, 1);
			cell.state = item == selected ? uint32_t (CellDrawInfo::kSelected) : 0u;
			list->drawCell (ItemIndex::row (row), 1, cell);
		}
}

bool PresetListView::onMouseDown (const GuiEvent& event)
{
	Point where = GuiEvent::pointOf (event.first);
	// Division rounds towards zero, so with rows 20 high y = -5 would also give row 0; that is why
	// y is tested on its own below.
	int32_t row = where.y / kRowHeight;
	if (!items || where.y < 0 || row >= list->countItemsInList ())
		return false;
	ItemIndex index = ItemIndex::row (row);
	int32_t column = columnAt (where.x);
	EditInfo edit;
	edit.view = items;
	edit.rect = cellRect (row, column);
	MouseEvent press;
	press.where = where;
	press.keys = uint32_t (event.second);
	edit.event = EditEvent::of (press);
	// Held: a delete replaces the list's items.
	AutoPtr<ListViewItem> clicked = AutoPtr<ListViewItem>::shared (list->getItem (row));
	// The list has the first say, which is how a press on its delete cell takes effect. When it
	// does not use the press, the row gets the focus instead.
	if (list->editCell (index, column, edit))
	{
		// A removed preset takes its selection along: the rescanned list
		// has new items, and the row would select another preset.
		if (list->getSelectedItem () != clicked.get ())
			items->selectItem (index, false);
	}
	else
		items->setFocusItem (index, true);
	// Repainted after either outcome, as the selection, the delete state or the presets themselves
	// may have changed.
	getViewBox ().invalidate ();
	return true;
}

// MainWindowContent ----------------------------------------------------------------

MainWindowContent::MainWindowContent (const Rect& size)
: window (new MainWindow (size)),
  root (window->getView ()),
  venueWatch (new RefreshOnChange (*this, VenueManager::peek ()))
{
	// The speaker's properties show while their switch is on; it may have
	// changed before the window was there to hear it.
	SpeakerInspector* inspector = SpeakerInspector::peek ();
	window->showWindow (String (SpeakerInspector::kWindowName), inspector && Inspector::isPropsShown (*inspector));
}

MainWindowContent::~MainWindowContent ()
{
	// The order matters: first no idle call can start a refresh any more, then the views hear that
	// they leave the screen while they are still in the window, and at last they are removed.
	GetGUI ()->removeIdleTask (this);
	setOnScreen (false);
	for (int32_t panel = 0; panel < MainWindowLayout::kPanelCount; panel++)
		window->setContent (MainWindow::Panel (panel), nullptr);
	window->clearMeterStrips ();
}

void MainWindowContent::setOnScreen (bool state)
{
	// Tells the views just on a change, so the destructor can call this whether or not the window
	// was ever opened.
	if (state == onScreen)
		return;
	onScreen = state;
	for (int32_t panel = 0; panel < MainWindowLayout::kPanelCount; panel++)
		tellAttachment (window->getContent (MainWindow::Panel (panel)), state);
	// Meter views are children of the window without being a panel's content, so the loop above
	// does not reach them.
	for (IView* view : meterViews)
		tellAttachment (view, state);
}

void MainWindowContent::onIdle ()
{
	int64_t now = GetSystemTicks ();
	// A refresh runs when the period has passed or when one was asked for through soon. A request
	// thus waits for the next idle call and does not run inside the code that made it.
	if (now - lastRefresh < kRefreshPeriod && !soon)
		return;
	lastRefresh = now;
	// Cleared before the refresh, so a request made while it runs is kept for the next idle call.
	soon = false;
	refresh ();
}

void MainWindowContent::place (MainWindow::Panel panel, IView* view)
{
	// The old content is told while it is still in the window, since setContent removes it.
	if (onScreen)
		tellAttachment (window->getContent (panel), false);
	window->setContent (panel, view);
	// Told after the view is in the window, and with all the children it has by now; later
	// additions need a call of their own.
	if (onScreen && view)
		tellAttachment (view, true);
}

// Places a new control by its view. A control without a view is released and the panel emptied;
// the null result then keeps the caller from storing a pointer to something gone.
template<class Control>
Control* MainWindowContent::placeNew (MainWindow::Panel panel, Control* made)
{
	IView* view = made->getView ();
	if (!view)
	{
		made->release ();
		made = nullptr;
	}
	place (panel, view);
	return made;
}

/** A parameter's control by the parameter's name: its part and the title
    it shows (buttons and check buttons). */
struct MainWindowContent::NamedPart
{
	const char* name;
	InspectorPanel::Part part;
	const char* title;
};

void MainWindowContent::fillInspector (InspectorPanel& panel, IUnknown* target)
{
	using namespace InspectorLayout;
	// A row whose parameter the target lacks is left out. The others keep their own row numbers,
	// by which the panel knows their places.
	for (int32_t row = 0; row < kRowCount; row++)
		if (IParameter* param = findParam (target, kParameterRows[row].path))
		{
			String label;
			if (IView* control = paramControl (param, kParameterRows[row].label, label))
			{
				panel.addPart (control, InspectorPanel::kParameter, row);
				if (!label.isEmpty ())
					panel.addTextPart (label, InspectorPanel::kParameterLabel, row);
			}
		}
	// A curve is made at the size of its place in the panel; a target that offers no such view
	// leaves the slot empty.
	for (int32_t slot = 0; slot < kCurveCount; slot++)
		if (IView* curve =
		        makeView (target, kCurvePaths[slot], "CurveDisplay", panel.placeOf (InspectorPanel::kCurve, slot)))
			panel.addPart (curve, InspectorPanel::kCurve, slot);
}

void MainWindowContent::refreshInspector (MainWindow::Panel which, Inspector* inspector, InspectorShown& shown)
{
	SpeakerComponent* target = inspector ? inspector->getTarget () : nullptr;
	IParameter* showEdit = inspector ? inspector->findParameter (CString ("showPresetEdit")) : nullptr;
	bool naming = showEdit && showEdit->getValue ().asInt () != 0;
	// The panel is rebuilt for another target, and also when the preset naming row comes or goes,
	// because fillPresets decides on that row while filling.
	if (target != shown.target || naming != shown.naming)
	{
		// The same speaker's panel made anew (a preset being named) stays
		// where it was scrolled to.
		Point scroll = shown.part && target == shown.target ? shown.part->getScroll () : Point ();
		// Recorded before the panel is filled: fillPresets reads shown.naming. The part and the
		// two lists are let go here as well, since placing the new panel removes the views they
		// point to.
		shown.target = target;
		shown.naming = naming;
		shown.part = nullptr;
		shown.presets.show (nullptr);
		shown.devPresets.show (nullptr);
		bool speakers = which == MainWindow::Panel::kInspector;
		const char* title = speakers ? "Inspector" : "GroupInspector";
		if (target)
		{
			auto* controls = new InspectorPanel (String (title), speakers);
			if (IView* panel = controls->getView ())
			{
				fillInspector (*controls, target->asUnknown ());
				fillPresets (*controls, *inspector, shown);
				fillInspectorCommands (*controls, *inspector, shown);
				// Filled before it is placed, so that its content is told it is on screen.
				auto* part = new ScrollPart (String (title));
				part->setContent (panel);
				// The offset is restored after the part has been placed, when it has its size in
				// the window; for another target it is 0, 0.
				if ((shown.part = placeNew (which, part)))
					shown.part->scrollTo (scroll);
			}
			else
				controls->release ();
		}
		// Covers a missing target as well as a panel that could not be made: the old content must
		// not stay, as it belongs to the former target.
		if (!shown.part)
			place (which, nullptr);
	}
	// Runs on each pass, also when the panel stays, so a new, removed or selected preset gets
	// painted.
	shown.presets.refresh ();
	shown.devPresets.refresh ();
}

void MainWindowContent::ShownList::show (PresetListView* shown)
{
	view = shown;
	// The signature is taken at once, so the next refresh does not repaint a list that has just
	// been made.
	signature = view ? view->signature () : std::string ();
}

void MainWindowContent::ShownList::refresh ()
{
	if (!view)
		return;
	std::string now = view->signature ();
	if (now == signature)
		return;
	signature = std::move (now);
	view->getViewBox ().invalidate ();
}

void MainWindowContent::fillPresets (InspectorPanel& panel, Inspector& inspector, InspectorShown& shown)
{
	panel.addTextPart (String ("Presets"), InspectorPanel::kPresetCaption);
	auto* view = new PresetListView (panel.placeOf (InspectorPanel::kPresetList), inspector.getPresetList ());
	shown.presets.show (view);
	panel.addPart (view->getView (), InspectorPanel::kPresetList);
	const NamedPart buttons[] = {{"savePreset", InspectorPanel::kSavePreset, "Save"},
	                             {"loadPreset", InspectorPanel::kLoadPreset, "Load"}};
	const NamedPart nameRow[] = {{"newPresetName", InspectorPanel::kPresetName, ""},
	                             {"okPreset", InspectorPanel::kOkPreset, "OK"},
	                             {"cancelPreset", InspectorPanel::kCancelPreset, "Cancel"}};
	addInspectorControls (panel, inspector, buttons);
	// The speaker's properties close by their switch "closeEditor", which
	// any change sets off.
	if (unknownCast<SpeakerInspector> (inspector.asUnknown ()))
	{
		// The button's action keeps its own reference, so the inspector is still there whenever
		// the button is pressed.
		AutoPtr<Inspector> held = AutoPtr<Inspector>::shared (&inspector);
		panel.addPart (ActionButton::create (
						   Rect (), String ("Close"),
						   [held] {
							   IParameter* close = held->getParameterByTag (Inspector::kCloseEditorTag);
							   // Writes the opposite of the present value, 1 to 0 and 0 to 1, so
							   // each press is a change; writing a fixed value would work just
							   // once.
							   if (close)
								   close->setValue (Variant (int64_t (close->getValue ().asInt () ? 0 : 1)), true);
						   }),
		               InspectorPanel::kCloseProps);
	}
	// The row for naming a preset exists just while "showPresetEdit" is on; refreshInspector
	// builds the panel anew when that changes.
	if (shown.naming)
		addInspectorControls (panel, inspector, nameRow);
}

void MainWindowContent::addInspectorControls (InspectorPanel& panel, Inspector& inspector,
                                              std::span<const NamedPart> parts)
{
	for (const NamedPart& item : parts)
	{
		// The label handed back is not used, so a title shows on buttons and check buttons alone.
		// The name entry has an empty title anyway.
		String label;
		panel.addPart (paramControl (inspector.findParameter (CString (item.name)), item.title, label), item.part);
	}
}

void MainWindowContent::fillInspectorCommands (InspectorPanel& panel, Inspector& inspector, InspectorShown& shown)
{
	const NamedPart resets[] = {{"resetEQ", InspectorPanel::kResetEq, "Reset EQ"},
	                            {"resetNotch", InspectorPanel::kResetNotch, "Reset Notch"}};
	addInspectorControls (panel, inspector, resets);

	// Both inspectors get the reset buttons above; the developer presets belong to the speaker
	// inspector alone.
	auto* speakerInspector = unknownCast<SpeakerInspector> (inspector.asUnknown ());
	if (!speakerInspector)
		return;
	panel.addTextPart (String ("Developer Presets"), InspectorPanel::kDevPresetCaption);
	auto* view = new PresetListView (panel.placeOf (InspectorPanel::kDevPresetList),
	                                 speakerInspector->getDevPresetList (), "speakerDevPresetsList");
	shown.devPresets.show (view);
	panel.addPart (view->getView (), InspectorPanel::kDevPresetList);
	const NamedPart buttons[] = {{"saveDevPreset", InspectorPanel::kSaveDevPreset, "Save"},
	                             {"loadDevPreset", InspectorPanel::kLoadDevPreset, "Load"},
	                             {"okDevPreset", InspectorPanel::kOkDevPreset, "OK"}};
	addInspectorControls (panel, inspector, buttons);
}

void MainWindowContent::fillRoomRow (FlowPanel& panel, SpeakerRoom& room)
{
	// The mode text first: the panel's first label.
	panel.setTextItem (RoomRowLayout::kRoomLabelItem, textOf (room.findParameter (CString ("roomLabel"))));
	for (size_t index = 0; index < RoomRowLayout::kItemCount; index++)
	{
		const RoomRowLayout::Item& item = RoomRowLayout::kItems[index];
		// The label item is a text, already set above, and gets no control.
		if (index == RoomRowLayout::kRoomLabelItem)
			continue;
		if (index == RoomRowLayout::kCloseItem)
		{
			// "Close" is an action: a push button rather than a check box
			// that would stay ticked. Any change of the switch closes the
			// inspectors; it reads off again afterwards.
			AutoPtr<SpeakerRoom> held = AutoPtr<SpeakerRoom>::shared (&room);
			panel.setItem (index, ActionButton::create (Rect (), String (item.title), [held] {
							   if (IParameter* close = held->getParameterByTag (SpeakerRoom::kCloseInspectorTag))
							   {
								   close->setValue (Variant (int64_t (1)), true);
								   close->setValue (Variant (int64_t (0)), false);
							   }
						   }));
			continue;
		}
		String label;
		panel.setItem (index, paramControl (room.findParameter (CString (item.name)), item.title, label));
	}
}

void MainWindowContent::refresh ()
{
	// Made on the first pass and then kept as long as the content lives, unlike the other panels,
	// whose views are replaced.
	if (!list)
	{
		list = new SpeakerListView (Rect ());
		place (MainWindow::Panel::kList, list->getView ());
	}
	std::string signature = listSignature ();
	if (signature != shownList)
	{
		shownList = signature;
		list->refresh ();
		// Scrolling to the present offset looks idle but limits it again when speakers have gone,
		// and gives the bar its new range.
		list->scrollTo (list->getScroll ());
		list->getViewBox ().invalidate ();
	}

	Venue* venue = VenueHost::get ().getActiveVenue ();
	// Comes before the plan is made: it decides whether the venue list or the editor is shown, and
	// the plan's frame below is empty while the list is.
	refreshVenues (venue);
	SpeakerRoom* room = venue ? venue->getActiveRoom () : nullptr;
	// Kept in a variable because shownRoom is overwritten in the next block, while the room row
	// further down still has to know.
	bool roomChanged = room != shownRoom;
	if (venue != shownVenue || room != shownRoom)
	{
		shownVenue = venue;
		shownRoom = room;
		// The plan scrolls in its part of the window when it grows beyond it.
		planPart = nullptr;
		// Made at the size of its part, as a skin makes it at its frame's:
		// the room's grid is laid out over that.
		const Rect& size = root->getSize ();
		Rect frame = window->getLayout ().getRect (MainWindow::Panel::kPlan, size.getWidth (), size.getHeight ());
		Rect bounds (0, 0, frame.getWidth (), frame.getHeight ());
		// Without a venue, or when it makes no view, the plan panel is emptied.
		if (IView* plan = venue ? takeView (venue->createView (CString ("RoomEditView"), Variant (), bounds)) : nullptr)
		{
			auto* part = new ScrollPart (String ("RoomPlan"));
			part->setContent (plan);
			planPart = placeNew (MainWindow::Panel::kPlan, part);
		}
		else
			place (MainWindow::Panel::kPlan, nullptr);
	}
	// Called on each pass, as the plan can grow while venue and room stay the same.
	if (planPart)
		planPart->follow ();

	refreshInspector (MainWindow::Panel::kInspector, SpeakerInspector::peek (), shownInspectors[0]);
	refreshInspector (MainWindow::Panel::kGroupInspector, GroupInspector::peek (), shownInspectors[1]);

	// The room row: the active room's parameters.
	if (roomChanged)
	{
		// Forgotten before place removes the old row, so the pointer does not outlive its panel.
		roomRow = nullptr;
		IView* row = nullptr;
		if (room)
		{
			roomRow = new FlowPanel (String ("RoomRow"), RoomRowLayout::widths (), RoomRowLayout::kLineHeight,
			                         RoomRowLayout::kControlHeight, 0);
			row = roomRow->getView ();
			// Filled before it is placed: the attachment event reaches just the views that are in
			// the tree at that moment.
			if (row)
				fillRoomRow (*roomRow, *room);
			else
			{
				roomRow->release ();
				roomRow = nullptr;
			}
		}
		place (MainWindow::Panel::kRoomRow, row);
	}
	// Label 0 is the mode text, because fillRoomRow sets it before anything else.
	if (roomRow && room && roomRow->countLabels () > 0)
		roomRow->setLabelText (0, textOf (room->findParameter (CString ("roomLabel"))));

	std::vector<SpeakerComponent*> speakers;
	if (room)
		room->collectSpeakers (speakers);
	// Compared by address and order. The stored pointers are followed just in the else branch,
	// right after they proved equal to the room's present speakers, so a speaker that has gone is
	// not touched.
	if (speakers != shownMeters)
	{
		shownMeters = speakers;
		// The old views are told while they are still children. The list of plain pointers is then
		// emptied before clearMeterStrips removes the views.
		for (IView* view : meterViews)
			if (onScreen)
				tellAttachment (view, false);
		meterViews.clear ();
		window->clearMeterStrips ();
		Rect size (0, 0, MainWindow::kStripMeterWidth, MainWindowLayout::kMetersHeight);
		for (SpeakerComponent* speaker : speakers)
		{
			// Either view may be null. The strip is added all the same, which keeps the strip
			// numbers equal to the positions in shownMeters.
			IView* meter = takeView (speaker->createView (CString ("MeterDisplay"), Variant (), size));
			IView* scale = takeView (speaker->createView (CString ("MeterScale"), Variant (), size));
			// The strip's two views draw in the theme's meter styles.
			setNamedStyle (meter, "LevelMeter");
			setNamedStyle (scale, "LevelMeterScale");
			// The window takes over both views here; meterViews just remembers them for the
			// attachment events.
			window->addMeterStrip (meter, scale, speakerName (speaker), speakerID (speaker));
			for (IView* view : {meter, scale})
				if (view)
				{
					meterViews.push_back (view);
					if (onScreen)
						tellAttachment (view, true);
				}
		}
	}
	else
	{
		// A renamed speaker's strip follows (new strips are named as they are made).
		for (size_t i = 0; i < shownMeters.size (); i++)
			window->setMeterStripName (int32_t (i), speakerName (shownMeters[i]), speakerID (shownMeters[i]));
	}
}

void MainWindowContent::refreshVenues (Venue* venue)
{
	// Without a venue manager there is no list: the venue in use is edited.
	VenueManager* manager = VenueManager::peek ();
	bool listShown = manager && !VenueHost::get ().isShowVenue ();
	window->showVenues (listShown);
	// The list and the header ask for a refresh instead of running one, which could replace the
	// very view that is handling a press.
	auto soon = [this] { refreshSoon (); };
	if (listShown)
	{
		std::string signature = VenueListView::signatureOf (*manager);
		// The list view is made anew when its signature changes, not updated in place.
		if (!venueList || shownVenues != signature)
		{
			shownVenues = std::move (signature);
			// Read from the old view before placeNew removes it, so the list stays where the user
			// had scrolled it.
			int32_t scroll = venueList ? venueList->getScroll () : 0;
			venueList = placeNew (MainWindow::Panel::kVenues, new VenueListView (*manager, soon));
			if (venueList)
				venueList->scrollTo (scroll);
		}
	}
	else if (venueList)
	{
		venueList = nullptr;
		place (MainWindow::Panel::kVenues, nullptr);
	}

	// List and header exclude each other: while the list is shown no venue is headed, which makes
	// the step below take the old header away.
	Venue* headed = listShown ? nullptr : venue;
	// A header belongs to one venue for its whole life. Another venue first clears it here, then
	// gets a new one below, in the same pass.
	if (venueHeader && venueHeader->getVenue () != headed)
	{
		venueHeader = nullptr;
		place (MainWindow::Panel::kVenueHeader, nullptr);
	}
	if (!venueHeader && headed)
		venueHeader = placeNew (MainWindow::Panel::kVenueHeader, new VenueHeaderView (*headed, soon));
	if (venueHeader)
		venueHeader->refresh ();
}

// MainWindowScreen -------------------------------------------------------------------

namespace {

/** The size the main window opens at, in units. */
const Rect kOpeningSize (0, 0, 1280, 800);

class ScreenState: public Object
{
public:
	MainWindowScreen::IHost* host = nullptr;
	std::unique_ptr<MainWindowContent> content;
	SignalSink sink {Application::kChannel};

	void notify (ISubject*, IMessage& message) override
	{
		// Acts once: a repeated signal finds the content already made, and without a host there is
		// nobody to open the window.
		if (!messageIdEquals (message, Application::kUIInitialized) || content || !host)
			return;
		content = std::make_unique<MainWindowContent> (kOpeningSize);
		// Stored venues are listed to be opened; without any, the window
		// opens the new venue in the editor, so speakers can be dragged onto
		// its plan at once.
		VenueManager* manager = VenueManager::peek ();
		// True without a manager, where no list can be shown, and with an empty history, where the
		// list would have nothing in it.
		bool editing = !manager || manager->getHistory ().countChildren () == 0;
		// Opened in the editor, the venue is made a new venue as File/New
		// makes one: named, its room activated (the group inspector edits
		// it); it is written once it holds something.
		if (manager && editing)
			manager->resetActiveVenue ();
		VenueHost::get ().setShowVenue (editing);
		// The window tells the views it holds that they are on screen; the
		// content tells those it adds later.
		host->open (content->getRootView ());
		// No panel is filled yet, so this mainly sets the flag; the views that the refresh below
		// makes are then told as they are placed.
		content->setOnScreen (true);
		content->refresh ();
		// Added after the first full refresh, so idle calls find a filled window.
		GetGUI ()->addIdleTask (content.get ());
	}
};

ScreenState& screen ()
{
	// Made at the first use and not deleted, so the shutdown step can still reach it whatever the
	// order in which statics are destroyed.
	static ScreenState* state = new ScreenState;
	return *state;
}

// Before the program's components go: the window's views use them.
const Terminator closeAtShutdown ([] { MainWindowScreen::close (); }, 2000);

} // namespace

namespace MainWindowScreen {

void install (IHost* host)
{
	ScreenState& state = screen ();
	state.host = host;
	// A null host takes the target away and switches the sink off. Content that is already open
	// stays until close is called.
	state.sink.setTarget (host ? state.asObserver () : nullptr);
	state.sink.enable (host != nullptr);
}

MainWindowContent* getContent ()
{
	return screen ().content.get ();
}

void close ()
{
	ScreenState& state = screen ();
	// Makes a second call harmless, such as the one at shutdown after the window has been closed
	// before.
	if (!state.content)
		return;
	// The states are kept while the window and its panels are still there;
	// the panels go first, each told that it leaves the screen; then the window.
	GetWindowManager ()->storeWindowStates (Settings::instance ());
	// The content's destructor removes the idle task and the views; the host is told last, and may
	// have been set to null by then.
	state.content.reset ();
	if (state.host)
		state.host->close ();
}

} // namespace MainWindowScreen
