/*
 * Gives dialogs their common parts: labels, buttons and lists, their placing, and a JSON
 * description of what is shown. A subclass adds its parts in its constructor and then calls
 * relayout, which runs the subclass's own layout; later size changes run it again. Labels are kept
 * in texts and addressed by index, other controls in controls and found by name. Lists are tied to
 * their model by a ListBinding, which copies items and selection into the control and passes the
 * user's choice back to the model's item view.
 */
#include "speaker/app/DialogView.h"

#include "mainwindow/ActionButton.h"
#include "mainwindow/JsonText.h"

#include "app/ListViewItem.h"
#include "app/ListViewModel.h"
#include "audioviews/graphics/ViewEvents.h"
#include "core/object/IObserver.h"
#include "core/object/Message.h"
#include "core/values/CString.h"
#include "core/values/Variant.h"
#include "params/IParameter.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/GraphicsPort.h"
#include "platform/gui/GraphicsText.h"
#include "platform/gui/ItemView.h"
#include "platform/gui/UserControlView.h"
#include "platform/gui/View.h"
#include "platform/system/PlugInManager.h"

DEFINE_CLASS_ABSTRACT (DialogView, UserControl, "DialogView");

namespace {

/** The dialogs' ground, as GTK's own dialogs have it. */
const Colour kGround {0xF6, 0xF5, 0xF4, 255};

using JsonText::quoted;
using JsonText::rectText;

/** Binds a list control to a list model. The control holds the binding;
    the binding holds the model and the item view it made. */
class ListBinding final: public Object,
						 public IStandardControlListener
{
public:
	ListBinding (ListViewModel& model, IStandardControl* control, std::vector<String> columns,
	             ListModelControl::RowMaker rows)
	: model (AutoPtr<ListViewModel>::shared (&model)),
	  control (control),
	  columns (std::move (columns)),
	  rows (std::move (rows))
	{
		// A model that already has an item view shares it, and with it the selection. Otherwise
		// one is made here; if that fails, items stays null and choosing a row has no effect.
		if (IItemView* shared = model.getItemView ())
			items = AutoPtr<IItemView>::shared (shared);
		else
		{
			void* made = nullptr;
			if (GetPlugInManager ()->createInstance (ViewClasses::kItemView, IItemView::kIID, &made) == kResultOk &&
			    made)
			{
				items = AutoPtr<IItemView> (static_cast<IItemView*> (made));
				items->setModel (static_cast<IItemModel*> (&model));
				ownView = true;
			}
		}
		model.addObserver (asObserver ());
		// Remembered so that a later "changed" can tell whether the selection still means the same
		// item.
		chosen = AutoPtr<ListViewItem>::shared (model.getFirstSelectedItem ());
	}

	~ListBinding () override
	{
		model->removeObserver (asObserver ());
		// Only a view made here is detached, and only while it still shows this model; a shared
		// view is left as it is.
		if (ownView && items && items->getModel () == static_cast<IItemModel*> (model.get ()))
			items->setModel (nullptr);
	}

	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<Object, IStandardControlListener> (this, iid, object);
	}
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	void notify (ISubject*, IMessage& message) override
	{
		if (message.getID () == "changed")
		{
			// New items: the earlier choice no longer stands.
			ListViewItem* selected = model->getFirstSelectedItem ();
			// The selection may have kept its row while the items changed. If row 1 was chosen and
			// row 1 now holds another item, the two pointers differ and the selection is cleared,
			// so that no item is selected that nobody chose. It is also cleared when the chosen
			// item has left the model.
			if (selected != chosen || (chosen && model->getIndex (chosen) < 0))
				clearSelection ();
			refresh ();
		}
		else if (message.getID () == "selectionChanged")
		{
			// A real change of selection sets the new item that later "changed" messages are
			// compared with.
			chosen = AutoPtr<ListViewItem>::shared (model->getFirstSelectedItem ());
			refresh ();
		}
	}

	/** The control shows the model's items and its selection. */
	void refresh ()
	{
		StandardControlState state = control->getState ();
		state.columns = columns;
		state.rows.clear ();
		// Without a row maker a row is a single cell with the item's title, not dimmed.
		for (int32_t row = 0; row < model->countItemsInList (); row++)
			if (ListViewItem* item = model->getItem (row))
				state.rows.push_back (rows ? rows (*item) : StandardListRow {{item->getTitle ()}, false});
		state.selected = model->getFirstSelectedIndex ();
		control->setState (state);
	}

	// IStandardControlListener
	void onEditBegin () override {}
	void onPositionEdited (double) override {}
	void onItemChosen (int32_t index) override
	{
		// The index comes from the control, whose rows may be older than the model's, so it is
		// checked against the present count.
		if (!items || index < 0 || index >= model->countItemsInList ())
			return;
		// Setting the focus can set off further code that drops the control and its listener; this
		// reference keeps the binding alive until the method returns.
		AutoPtr<ListBinding> keep = AutoPtr<ListBinding>::shared (this);
		items->setFocusItem (ItemIndex::row (index), true);
		refresh ();
	}
	void onTextEdited (const String&) override {}
	void onPushed () override {}
	void onEditEnd () override {}

private:
	AutoPtr<ListViewModel> model;
	// Not counted: the control holds the binding, and a reference back would keep both alive for
	// good.
	IStandardControl* control;
	std::vector<String> columns;
	ListModelControl::RowMaker rows;
	AutoPtr<IItemView> items;
	bool ownView = false;
	AutoPtr<ListViewItem> chosen;

	void clearSelection ()
	{
		chosen = nullptr;
		if (!items)
			return;
		ItemIndex index;
		// Asks for entry 0 each time because the selection shrinks with each deselected item;
		// counting an index upwards would skip entries.
		while (items->getSelection ().getIndex (index, 0))
			items->selectItem (index, false);
	}
};

} // namespace

// DialogView -------------------------------------------------------------------------------------

DialogView::DialogView (const Rect& size, const String& title)
: UserControl (size, StyleFlags (), title)
{}

// Takes over the caller's reference to the view. If the dialog has no view of its own to put it
// in, the control is released and null comes back, so callers must be ready for null.
IView* DialogView::addControl (IView* view, const char* name)
{
	if (!view)
		return nullptr;
	if (!getView ())
	{
		view->release ();
		return nullptr;
	}
	getView ()->addChildView (view);
	controls.push_back ({view, name ? name : ""});
	return view;
}

IView* DialogView::addButton (const String& title, std::function<void ()> action)
{
	// The title, as UTF-8, is also the name under which findControl finds the button.
	MutableCString name (title, TextEncoding::kUTF8);
	return addControl (ActionButton::create (Rect (), title, std::move (action)), name.str ());
}

size_t DialogView::addText (const String& text, bool heading)
{
	// A label control: a desktop shows it as a label of its own, which
	// assistive technology reads, as it reads the other controls.
	IView* label = StandardControls::create (StandardControlState::kLabel, Rect ());
	if (IStandardControl* control = StandardControls::find (label))
	{
		StandardControlState state;
		state.title = text;
		state.heading = heading;
		control->setState (state);
	}
	if (label && getView ())
		getView ()->addChildView (label);
	else if (label)
	{
		label->release ();
		label = nullptr;
	}
	// An entry is added even when no label could be made, so the returned index is valid and
	// getText still works; view is then null.
	texts.push_back ({label, text, Rect (), heading});
	return texts.size () - 1;
}

void DialogView::setText (size_t index, const String& text)
{
	// An unknown index is ignored, and an unchanged text does not touch the control.
	if (index >= texts.size () || texts[index].text == text)
		return;
	texts[index].text = text;
	if (IStandardControl* control = StandardControls::find (texts[index].view))
	{
		// Only the title is replaced; the heading flag and the rest of the state are kept.
		StandardControlState state = control->getState ();
		state.title = text;
		control->setState (state);
	}
}

const String& DialogView::getText (size_t index) const
{
	// Static because the method returns a reference, which must outlive the call also for an
	// unknown index.
	static const String none;
	return index < texts.size () ? texts[index].text : none;
}

void DialogView::placeText (size_t index, const Rect& place)
{
	// The place is remembered as well as applied: describe reads it to tell which texts are shown.
	// An empty rectangle hides a text.
	if (index >= texts.size () || texts[index].place == place)
		return;
	texts[index].place = place;
	this->place (texts[index].view, place);
}

void DialogView::place (IView* control, const Rect& place)
{
	// Accepts null, so layouts need not check whether a control could be made; an unchanged size
	// causes no new layout work.
	if (control && !(control->getSize () == place))
		control->setSize (place, true);
}

// Reads string values only: a missing parameter or one that holds a number gives an empty text.
String DialogView::textOf (IParameter* param)
{
	String text;
	if (param)
	{
		Variant value = param->getValue ();
		if (value.isString ())
			value.toString (text);
	}
	return text;
}

// Names are not checked for duplicates; the first control added under a name is the one found.
IStandardControl* DialogView::findControl (const char* name) const
{
	for (const Control& entry : controls)
		if (entry.name == name)
			return StandardControls::find (entry.view);
	return nullptr;
}

void DialogView::setDefaultButton (IView* button)
{
	// Goes through all controls, so the flag is also taken from the earlier default button. Null
	// leaves the dialog without one. Controls added later are not covered, so call this after
	// adding them.
	for (const Control& entry : controls)
		if (IStandardControl* control = StandardControls::find (entry.view))
		{
			StandardControlState state = control->getState ();
			state.isDefault = entry.view == button;
			control->setState (state);
		}
}

bool DialogView::closeDialog (int32_t result)
{
	return Dialogs::close (getView (), result);
}

// Meant for the end of a subclass's constructor: only by then does the virtual call reach that
// subclass's layout with its controls in place.
void DialogView::relayout ()
{
	if (IView* view = getView ())
		layout (view->getSize ().getWidth (), view->getSize ().getHeight ());
}

void DialogView::onSizeChanged (Point size)
{
	UserControl::onSizeChanged (size);
	layout (size.x, size.y);
	if (getView ())
		getView ()->invalidate (Rect (0, 0, size.x, size.y));
}

void DialogView::draw (const GuiEvent& event)
{
	AutoPtr<IGraphicsPort> port = ViewEvents::interfaceOf<IGraphicsPort> (event.first);
	if (!port || !getView ())
		return;
	// The ground; the texts are labels that draw themselves.
	const Rect& size = getView ()->getSize ();
	port->fillRect (Rect (0, 0, size.getWidth (), size.getHeight ()), Brush::solid (kGround));
}

// Builds the JSON by hand in three parts: title and size, the texts, the controls. Strings pass
// through quoted. The size is left out when the dialog has no view.
std::string DialogView::describe () const
{
	IView* view = getView ();
	std::string out = "{\"title\": " + quoted (getViewBox ().getTitle ());
	if (view)
		out += ", \"width\": " + std::to_string (view->getSize ().getWidth ()) +
		       ", \"height\": " + std::to_string (view->getSize ().getHeight ());
	std::string shown;
	// Texts that are empty or have no place are not visible and are left out.
	for (const Text& text : texts)
		if (!text.place.isEmpty () && !text.text.isEmpty ())
			shown += std::string (shown.empty () ? "" : ", ") + "{\"text\": " + quoted (text.text) +
			         ", \"rect\": " + rectText (text.place) + "}";
	out += ", \"texts\": [" + shown + "]";
	std::string listed;
	for (const Control& entry : controls)
	{
		IStandardControl* control = StandardControls::find (entry.view);
		if (!control)
			continue;
		const StandardControlState& state = control->getState ();
		int32_t kind = control->getKind ();
		const Rect& rect = entry.view->getSize ();
		// The object stays open here, since a list adds its columns and rows below; the closing
		// brace comes with listed.
		std::string item = "{\"name\": " + quoted (String (entry.name.c_str ())) + ", \"kind\": \"" +
		                   JsonText::controlKind (kind) + "\", \"title\": " + quoted (state.title) +
		                   ", \"text\": " + quoted (StandardControls::shownText (state)) +
		                   ", \"enabled\": " + (state.enabled ? "true" : "false") +
		                   ", \"shown\": " + (rect.isEmpty () ? "false" : "true") + ", \"rect\": " + rectText (rect);
		if (kind == StandardControlState::kList)
		{
			std::string columns;
			for (const String& column : state.columns)
				columns += std::string (columns.empty () ? "" : ", ") + quoted (column);
			std::string rows;
			for (size_t row = 0; row < state.rows.size (); row++)
			{
				std::string cells;
				for (const String& cell : state.rows[row].cells)
					cells += std::string (cells.empty () ? "" : ", ") + quoted (cell);
				Rect place;
				bool inSight = control->getRowRect (int32_t (row), place);
				// Row rectangles are relative to the list, so its corner is added: a row at left
				// 0, top 20 in a list at left 10, top 50 is reported at left 10, top 70. A row out
				// of sight gets null instead.
				Rect inDialog (rect.left + place.left, rect.top + place.top, rect.left + place.right,
				               rect.top + place.bottom);
				rows += std::string (rows.empty () ? "" : ", ") + "{\"cells\": [" + cells +
				        "], \"dimmed\": " + (state.rows[row].dimmed ? "true" : "false") +
				        ", \"selected\": " + (int32_t (row) == state.selected ? "true" : "false") +
				        ", \"rect\": " + (inSight ? rectText (inDialog) : std::string ("null")) + "}";
			}
			item += ", \"columns\": [" + columns + "], \"rows\": [" + rows + "]";
		}
		listed += std::string (listed.empty () ? "" : ", ") + item + "}";
	}
	return out + ", \"controls\": [" + listed + "]}";
}

// Finds the dialog behind a view through the view's callback; null when the view is no user
// control or belongs to another class.
DialogView* DialogView::of (IView* view)
{
	AutoPtr<IUserControlView> host = queryAs<IUserControlView> (view);
	return host ? unknownCast<DialogView> (host->getCallback ()) : nullptr;
}

// ListModelControl -------------------------------------------------------------------------------

namespace ListModelControl {

// The caller gets the view with one reference, or null when no list control could be made.
IView* create (ListViewModel& model, const std::vector<String>& columns, RowMaker rows, const Rect& size)
{
	IView* view = StandardControls::create (StandardControlState::kList, size);
	IStandardControl* control = StandardControls::find (view);
	if (!control)
	{
		if (view)
			view->release ();
		return nullptr;
	}
	AutoPtr<ListBinding> binding (new ListBinding (model, control, columns, std::move (rows)));
	control->setListener (binding);
	// The first filling; later ones follow the model's messages.
	binding->refresh ();
	return view;
}

} // namespace ListModelControl
