#include "speaker/app/VenuePanels.h"

#include "speaker/app/ScrollBar.h"

#include "speaker/app/Venue.h"
#include "speaker/app/VenueHistoryItem.h"
#include "speaker/app/VenueHistoryItemCollection.h"
#include "speaker/app/VenueHost.h"
#include "speaker/app/VenueManager.h"

#include "mainwindow/ActionButton.h"

#include "app/Alert.h"
#include "app/Component.h"
#include "audioviews/graphics/ViewEvents.h"
#include "platform/gui/GraphicsPort.h"
#include "app/ParameterControl.h"
#include "core/values/CString.h"
#include "core/values/Variant.h"
#include "params/IController.h"
#include "params/IParameter.h"
#include "platform/gui/View.h"
#include "platform/system/Logger.h"
#include "storage/Url.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr int32_t kControlHeight = InspectorLayout::kControlHeight;

IParameter* paramOf (Component* component, const char* name)
{
	return component ? component->findParameter (CString (name)) : nullptr;
}

String textOf (IParameter* param)
{
	String text;
	if (param)
		param->getValue ().toString (text);
	return text;
}

/** What a button press does to its parameter: it goes on, with
    notification, also when it was on already (a command runs, a switch
    that any change closes closes, one left on opens again). */
void press (IParameter* param)
{
	if (!param)
		return;
	if (param->getValue ().asInt () != 0)
		param->setValue (Variant (int64_t (0)), false);
	param->setValue (Variant (int64_t (1)), true);
}

VenueHistoryItem* itemOf (IUnknown* child)
{
	Object* object = Object::fromUnknown (child);
	return object && object->canCast (VenueHistoryItem::classRecord) ? static_cast<VenueHistoryItem*> (object)
	                                                                 : nullptr;
}

void appendText (std::string& out, const String& text)
{
	MutableCString utf8 (text, TextEncoding::kUTF8);
	out += utf8.str () ? utf8.str () : "";
	out += '\t';
}

/** The quoted name of a delete's question. */
String askDelete (const String& name)
{
	String text (TextEncoding::kUTF8, "Delete \u201C");
	text.append (name);
	text.append (String (TextEncoding::kUTF8, "\u201D?"));
	return text;
}

} // namespace

/** The name entry of the venue editor's header: a parameter of its own that
    shows the venue's name; a name typed into it renames the venue. */
class VenueNameEdit: public Component
{
public:
	static constexpr uint32_t kNameTag = 100;

	explicit VenueNameEdit (Venue& venue)
	: Component (String ("VenueNameEdit")),
	  venue (venue)
	{
		name = getParams ().addString ("venueName", kNameTag);
		follow ();
	}

	IParameter* getNameParam () const { return name; }

	/** Shows the venue's name, without renaming anything. */
	void follow ()
	{
		String now = venue.getVenueName ();
		if (name && textOf (name) != now)
			name->setValue (Variant (now.getObject (), true), false);
	}

	tresult paramChanged (IParameter* param) override
	{
		if (param && param->getTag () == kNameTag)
		{
			VenueNames::renameActiveVenue (venue, textOf (param));
			// A name that was refused, or made legal, shows as it is now.
			follow ();
		}
		return kResultOk;
	}

private:
	Venue& venue;
	IParameter* name = nullptr;
};

/** The venue list's rows, a rule below each: rows of two lines or more
    stay apart. */
class VenueRowsPanel: public ControlPanel
{
public:
	VenueRowsPanel ()
	: ControlPanel (Rect (), String ("VenueRowList"))
	{}

	/** The rows' bottoms, where the rules lie. */
	void setRules (std::vector<int32_t> bottoms)
	{
		if (bottoms == rules)
			return;
		rules = std::move (bottoms);
		getViewBox ().invalidate ();
	}

	void draw (const GuiEvent& event) override
	{
		ControlPanel::draw (event);
		AutoPtr<IGraphicsPort> port = ViewEvents::interfaceOf<IGraphicsPort> (event.first);
		if (!port || !getView ())
			return;
		int32_t width = getView ()->getSize ().getWidth ();
		for (int32_t bottom : rules)
			port->drawLine ({VenueListView::kMargin, bottom - 1}, {width - VenueListView::kMargin, bottom - 1},
			                Pen {Pen::kSolid, {0xE0, 0xE2, 0xE6, 255}, 1.f});
	}

private:
	std::vector<int32_t> rules;
};

// VenueListView ----------------------------------------------------------------------------------

VenueListView::VenueListView (VenueManager& manager, std::function<void ()> changed)
: ControlPanel (Rect (), String ("VenueList")),
  changed (std::move (changed))
{
	build (manager);
}

VenueListView::~VenueListView () = default;

std::string VenueListView::signatureOf (VenueManager& manager)
{
	std::string out;
	VenueHistoryItem* editing = manager.getInspectorItem ();
	VenueHistoryItemCollection& history = manager.getHistory ();
	for (int32_t index = 0; index < history.countChildren (); index++)
		if (VenueHistoryItem* item = itemOf (history.getChild (index)))
		{
			out += std::to_string (reinterpret_cast<uintptr_t> (item)) + '\t';
			for (const char* name : {"name", "groups", "speakers"})
				appendText (out, textOf (paramOf (item, name)));
			IParameter* prompt = item->getParameterByTag (VenueHistoryItem::kPromptDeleteConfirmTag);
			out += prompt && prompt->getValue ().asInt () != 0 ? 'D' : '-';
			out += item == editing ? 'E' : '-';
			out += '\n';
		}
	VenueHistoryItem* pending = manager.getPendingNewVenue ();
	if (pending && pending == editing)
		out += "new " + std::to_string (reinterpret_cast<uintptr_t> (pending)) + '\n';
	return out;
}

void VenueListView::build (VenueManager& manager)
{
	IView* view = getView ();
	if (!view)
		return;
	VenueHistoryItem* editing = manager.getInspectorItem ();

	addLabel (*this, String ("Venues"), 0, kCaption);
	addControl (*this, button (manager.findParameter (CString ("newVenue")), "New Venue"), 0, kNewVenue);

	// The new venue being named: it is not listed until it is saved with
	// the list (when the editor closes), so its entry stands above the rows.
	VenueHistoryItem* pending = manager.getPendingNewVenue ();
	if (pending && pending == editing)
	{
		newVenue = AutoPtr<VenueHistoryItem>::shared (pending);
		addLabel (*this, String ("New venue"), 1, kNewVenueLabel);
		addControl (*this, ParameterControls::create (paramOf (pending, "name"), Rect (), String ()), 1, kNewVenueName);
		addControl (*this, button (paramOf (pending, "loadVenue"), "Open"), 1, kFirstButton);
		addControl (*this, button (paramOf (pending, "cancelNewVenue"), "Cancel"), 1, kSecondButton);
	}

	viewport = new ControlPanel (Rect (), String ("VenueRows"));
	rowsPanel = new VenueRowsPanel;
	if (!viewport->getView () || !rowsPanel->getView ())
	{
		viewport->release ();
		rowsPanel->release ();
		viewport = rowsPanel = nullptr;
		return;
	}
	viewport->getView ()->addChildView (rowsPanel->getView ());
	view->addChildView (viewport->getView ());
	placed.push_back ({viewport->getView (), this, 0, 0, kRowsPart});
	bar = new ScrollBar (ScrollBar::kVertical, [this] (int32_t offset) { scrollTo (offset); });
	if (IView* barView = bar->getView ())
		view->addChildView (barView);
	else
	{
		bar->release ();
		bar = nullptr;
	}

	VenueHistoryItemCollection& history = manager.getHistory ();
	for (int32_t index = 0; index < history.countChildren (); index++)
	{
		VenueHistoryItem* item = itemOf (history.getChild (index));
		if (!item)
			continue;
		Row row;
		row.item = AutoPtr<VenueHistoryItem>::shared (item);
		IParameter* prompt = item->getParameterByTag (VenueHistoryItem::kPromptDeleteConfirmTag);
		if (prompt && prompt->getValue ().asInt () != 0)
			row.mode = kAskingDelete;
		else if (item == editing)
			row.mode = kRenaming;
		int32_t at = int32_t (rows.size ());
		String name = textOf (paramOf (item, "name"));
		switch (row.mode)
		{
		case kRenaming:
			addControl (*rowsPanel, ParameterControls::create (paramOf (item, "name"), Rect (), String ()), at,
			            kWideName);
			addControl (*rowsPanel, button (item->getParameterByTag (VenueHistoryItem::kCloseVenueEditorTag), "Done"),
			            at, kFirstButton);
			break;
		case kAskingDelete:
			addLabel (*rowsPanel, askDelete (name), at, kWideName);
			addControl (*rowsPanel, button (paramOf (item, "deleteVenueConfirm"), "Delete"), at, kFirstButton);
			addControl (*rowsPanel, button (paramOf (item, "deleteVenueCancel"), "Cancel"), at, kSecondButton);
			break;
		default:
			addControl (*rowsPanel, button (paramOf (item, "loadVenue"), name), at, kName);
			addLabel (*rowsPanel, textOf (paramOf (item, "groups")), at, kGroups);
			addLabel (*rowsPanel, textOf (paramOf (item, "speakers")), at, kSpeakers);
			addControl (*rowsPanel, button (item->getParameterByTag (VenueHistoryItem::kEditVenueTag), "Rename"), at,
			            kFirstButton);
			addControl (*rowsPanel, button (paramOf (item, "deleteVenue"), "Delete"), at, kSecondButton);
			break;
		}
		rows.push_back (row);
	}
	if (rows.empty ())
		addLabel (*rowsPanel, String ("No venues yet: New Venue makes one."), 0, kWideName);
	arrange ();
}

IView* VenueListView::button (IParameter* param, const String& title)
{
	if (!param)
		return nullptr;
	// The parameter's owner (a listed item, the manager) lives at least as
	// long as the panel. The press may outlive both: an alert it shows runs
	// the window's passes, which may make the list anew (this panel and its
	// rows released) and let the item go. So the owner is held while the
	// parameter is pressed, and nothing of the panel is read afterwards.
	return ActionButton::create (Rect (), title, [param, changed = changed] {
		AutoPtr<IController> owner = AutoPtr<IController>::shared (param->getController ());
		press (param);
		if (changed)
			changed ();
	});
}

void VenueListView::addControl (ControlPanel& panel, IView* view, int32_t row, Column column)
{
	if (!view)
		return;
	panel.addControl (view, Rect ());
	placed.push_back ({view, &panel, 0, row, column});
}

void VenueListView::addLabel (ControlPanel& panel, const String& text, int32_t row, Column column)
{
	panel.addLabel (text, Rect ());
	placed.push_back ({nullptr, &panel, panel.countLabels () - 1, row, column});
}

int32_t VenueListView::rowsTop () const
{
	return std::accumulate (topHeights.begin (), topHeights.end (), 0);
}

FlowLayout::Item VenueListView::widthOf (Column column)
{
	// The names take what a row's line leaves.
	constexpr int32_t kAny = 1 << 20;
	switch (column)
	{
	case kName:
	case kWideName:
	case kNewVenueName:
		return {kNameWidth, kAny};
	case kGroups:
		return {kGroupsWidth, kGroupsWidth};
	case kSpeakers:
		return {kSpeakersWidth, kSpeakersWidth};
	case kFirstButton:
	case kSecondButton:
		return {kButtonWidth, kButtonWidth};
	case kCaption:
		return {kNameWidth, kAny};
	case kNewVenue:
		return {kNewVenueWidth, kNewVenueWidth};
	case kNewVenueLabel:
		return {90, 90};
	default:
		return {0, 0};
	}
}

void VenueListView::layRows (const ControlPanel* panel, int32_t count, int32_t width, std::vector<int32_t>& heights,
                             std::vector<Rect>& places) const
{
	heights.assign (size_t (std::max (count, 0)), kRowHeight);
	places.assign (placed.size (), Rect ());
	int32_t top = 0;
	for (int32_t row = 0; row < count; row++)
	{
		std::vector<size_t> mine;
		std::vector<FlowLayout::Item> widths;
		for (size_t index = 0; index < placed.size (); index++)
			if (placed[index].panel == panel && placed[index].row == row && placed[index].column != kRowsPart)
			{
				mine.push_back (index);
				widths.push_back (widthOf (placed[index].column));
			}
		std::vector<FlowLayout::Place> flow = FlowLayout::place (widths, width, kMargin, kGap);
		for (size_t i = 0; i < mine.size (); i++)
		{
			Rect place = FlowLayout::rectOf (flow[i], kRowHeight, kControlHeight);
			places[mine[i]] = Rect (place.left, top + place.top, place.right, top + place.bottom);
		}
		heights[size_t (row)] = (flow.empty () ? 1 : flow.back ().line + 1) * kRowHeight;
		top += heights[size_t (row)];
	}
}

void VenueListView::arrange ()
{
	IView* view = getView ();
	if (!view || !viewport)
		return;
	const Rect& size = view->getSize ();
	const int32_t width = size.getWidth ();
	const int32_t height = size.getHeight ();
	// Each row takes as many lines as its controls need at the width.
	std::vector<Rect> topPlaces, rowPlaces;
	layRows (this, newVenue ? 2 : 1, width, topHeights, topPlaces);
	const int32_t top = std::min (rowsTop (), height);
	const int32_t visible = height - top;
	int32_t listed = std::max (1, int32_t (rows.size ()));
	layRows (rowsPanel, listed, width, rowHeights, rowPlaces);
	rowTops.assign (rowHeights.size (), 0);
	for (size_t row = 1; row < rowHeights.size (); row++)
		rowTops[row] = rowTops[row - 1] + rowHeights[row - 1];
	const int32_t content = rowTops.back () + rowHeights.back ();
	scroll = std::clamp (scroll, 0, std::max (0, content - visible));
	// Rows higher than their part show the scroll bar at its right edge, in
	// the margin the rows leave there.
	barShown = bar && ScrollBar::isNeeded (content, visible);
	static_assert (ScrollBar::kThickness <= kMargin);
	const int32_t rowsWidth = std::max (0, width - (barShown ? ScrollBar::kThickness : 0));
	for (size_t index = 0; index < placed.size (); index++)
	{
		const Placed& item = placed[index];
		Rect place = item.column == kRowsPart ? Rect (0, top, rowsWidth, height)
		             : item.panel == this     ? topPlaces[index]
		                                      : rowPlaces[index];
		if (item.view)
			item.view->setSize (place, true);
		else
			item.panel->setLabelPlace (item.label, place);
	}
	std::vector<int32_t> bottoms;
	for (size_t row = 0; row < rows.size () && row < rowTops.size (); row++)
		bottoms.push_back (rowTops[row] + rowHeights[row]);
	static_cast<VenueRowsPanel*> (rowsPanel)->setRules (std::move (bottoms));
	// The rows scroll inside their part, which cuts them off at its edges.
	rowsPanel->getView ()->setSize (Rect (0, -scroll, width, content - scroll), true);
	if (bar)
	{
		bar->getView ()->setSize (barShown ? Rect (rowsWidth, top, width, height) : Rect (), true);
		bar->setRange (content, visible, scroll);
	}
	view->invalidate (Rect (0, 0, width, height));
}

int32_t VenueListView::getRowsHeight () const
{
	return rowTops.empty () ? 0 : rowTops.back () + rowHeights.back ();
}

ScrollBar* VenueListView::getBar () const
{
	return barShown ? bar : nullptr;
}

IView* VenueListView::getViewport () const
{
	return viewport ? viewport->getView () : nullptr;
}

Rect VenueListView::getRowRect (int32_t index) const
{
	if (index < 0 || index >= int32_t (rows.size ()) || size_t (index) >= rowTops.size () || !getView ())
		return Rect ();
	int32_t top = rowsTop () - scroll + rowTops[size_t (index)];
	return Rect (0, top, getView ()->getSize ().getWidth (), top + rowHeights[size_t (index)]);
}

void VenueListView::scrollTo (int32_t offset)
{
	scroll = std::max (0, offset);
	arrange ();
}

void VenueListView::onSizeChanged (Point size)
{
	ControlPanel::onSizeChanged (size);
	arrange ();
}

bool VenueListView::onMouseWheel (const GuiEvent& event)
{
	scrollTo (scroll + (event.subCode == 0 ? -kRowHeight : kRowHeight));
	return true;
}

// VenueHeaderView --------------------------------------------------------------------------------

VenueHeaderView::VenueHeaderView (Venue& venue, std::function<void ()> changed)
: FlowPanel (String ("VenueHeader"), VenueHeaderLayout::kItems, VenueHeaderLayout::kLineHeight,
             VenueHeaderLayout::kControlHeight, VenueHeaderLayout::kLabelWidth),
  venue (&venue),
  name (new VenueNameEdit (venue))
{
	if (!getView ())
		return;
	using namespace VenueHeaderLayout;
	setItem (kVenues, ActionButton::create (Rect (), String ("Venues"), [changed] {
				 VenueHost::get ().setShowVenue (false);
				 if (changed)
					 changed ();
			 }));
	setItem (kName, ParameterControls::create (name->getNameParam (), Rect (), String ()), String ("Venue"));
	setItem (kRooms, ParameterControls::create (venue.findParameter (CString ("roomList")), Rect (), String ()),
	         String ("Room"));
	setItem (kNewRoom,
	         ParameterControls::create (venue.findParameter (CString ("newRoom")), Rect (), String ("New Room")));
}

VenueHeaderView::~VenueHeaderView () = default;

void VenueHeaderView::refresh ()
{
	name->follow ();
}

// VenueNames -------------------------------------------------------------------------------------

namespace VenueNames {

bool renameActiveVenue (Venue& venue, const String& typed)
{
	// The name is kept as typed; only the file name is made legal
	// (VenueManager::getVenueFileUrl), as a rename in the venue list does.
	if (typed == venue.getVenueName ())
		return false;
	if (typed.isEmpty ())
	{
		String text ("The venue \"");
		text.append (venue.getVenueName ()).appendASCII ("\" keeps its name: a venue needs a name.");
		GetLogger ()->logEvent (ILogger::kWarning, text);
		Alert::warn (text);
		return false;
	}
	venue.setVenueName (typed);
	// The name is part of the file names: saving the open venue moves its
	// files along, so that it stays one venue in the list.
	VenueManager* manager = VenueManager::peek ();
	if (manager && &manager->getActiveVenue () == &venue)
		manager->saveActiveVenue ();
	return true;
}

} // namespace VenueNames
