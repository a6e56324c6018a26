#include "native/NativeControls.h"

#include "platform/gui/GraphicsText.h"
#include "platform/gui/ScreenHooks.h"
#include "platform/gui/StandardControl.h"
#include "platform/gui/View.h"
#include "platform/guidesktop/DesktopWindow.h"

#include "core/values/CString.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kPeerKey = "zc-control-peer";
constexpr const char* kOverlayKey = "zc-control-overlay";
/** The style class of an overlay that holds our widgets. */
constexpr const char* kOverlayClass = "zc-native-controls";
constexpr int32_t kMaxDepth = 1000;

String fromUtf8 (const char* text)
{
	String result;
	if (text)
		result.appendCString (TextEncoding::kUTF8, text, int32_t (std::strlen (text)));
	return result;
}

/** Our layout gives each widget its place in units, measured for the text
    the views draw. The widgets draw their text at the same pixel size, so
    larger fonts in GTK's settings (a raised resolution, GDK_DPI_SCALE, a
    larger font name) do not push them past their places and over their
    neighbours. The size is set in pixels, which GTK does not scale by the
    resolution; the window's scale still applies. Menus, alerts, the file
    chooser and the popups GTK places itself keep the user's font. */
void pinFontSize (GtkWidget* overlay)
{
	[[maybe_unused]] static GtkCssProvider* provider = [] {
		GtkCssProvider* made = gtk_css_provider_new ();
		float size = GetGraphicsText ()->getDefaultFont ().size;
		std::string pixels = std::to_string (size > 0 ? size : GraphicsTextService::kDefaultSize);
		std::string css =
			std::string (".") + kOverlayClass + ", ." + kOverlayClass + " * { font-size: " + pixels + "px; }";
		gtk_css_provider_load_from_data (made, css.c_str (), -1, nullptr);
		gtk_style_context_add_provider_for_screen (gdk_screen_get_default (), GTK_STYLE_PROVIDER (made),
		                                           GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
		return made;
	}();
	gtk_style_context_add_class (gtk_widget_get_style_context (overlay), kOverlayClass);
}

class Peer;
std::vector<Peer*>& peers ()
{
	static std::vector<Peer*> all;
	return all;
}

/** One control's widget. It lives until the control lets it go or its
    window destroys it, whichever comes first. */
class Peer final: public IStandardControlPeer
{
public:
	Peer (IStandardControl* control, DesktopWindow* window)
	: control (control),
	  window (window)
	{
		const StandardControlState& state = control->getState ();
		switch (control->getKind ())
		{
		case StandardControlState::kCheckButton:
			widget = gtk_check_button_new_with_label (MutableCString (state.title, TextEncoding::kUTF8).str ());
			g_signal_connect (widget, "toggled", G_CALLBACK (onToggled), this);
			break;
		case StandardControlState::kSlider:
			widget = gtk_scale_new_with_range (GTK_ORIENTATION_HORIZONTAL, 0, 1, 0.001);
			gtk_scale_set_draw_value (GTK_SCALE (widget), TRUE);
			gtk_scale_set_value_pos (GTK_SCALE (widget), GTK_POS_RIGHT);
			gtk_style_context_add_provider (gtk_widget_get_style_context (widget), valueStyle (),
			                                GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
			g_signal_connect (widget, "format-value", G_CALLBACK (onFormatValue), this);
			g_signal_connect (widget, "value-changed", G_CALLBACK (onValueChanged), this);
			g_signal_connect (widget, "button-press-event", G_CALLBACK (onSliderPress), this);
			g_signal_connect (widget, "button-release-event", G_CALLBACK (onSliderRelease), this);
			break;
		case StandardControlState::kComboBox:
			widget = gtk_combo_box_text_new ();
			g_signal_connect (widget, "changed", G_CALLBACK (onComboChanged), this);
			break;
		case StandardControlState::kEntry:
			widget = gtk_entry_new ();
			// Its place gives its width; it asks for no room for a number of characters.
			gtk_entry_set_width_chars (GTK_ENTRY (widget), 1);
			g_signal_connect (widget, "activate", G_CALLBACK (onEntryActivate), this);
			g_signal_connect (widget, "focus-out-event", G_CALLBACK (onEntryFocusOut), this);
			break;
		case StandardControlState::kList:
			makeList ();
			break;
		case StandardControlState::kLabel:
			// A line of text at the start of its place; cut with an
			// ellipsis where it is longer (assistive technology reads it whole).
			widget = gtk_label_new (nullptr);
			gtk_label_set_xalign (GTK_LABEL (widget), 0);
			gtk_label_set_ellipsize (GTK_LABEL (widget), PANGO_ELLIPSIZE_END);
			break;
		default:
			widget = gtk_button_new_with_label (MutableCString (state.title, TextEncoding::kUTF8).str ());
			g_signal_connect (widget, "clicked", G_CALLBACK (onClicked), this);
			break;
		}
		// The widget lies in a holder of its own, which the overlay places
		// over the part of the view that what holds the view shows: the
		// holder's window cuts off the rest of the widget.
		holder = gtk_layout_new (nullptr, nullptr);
		gtk_layout_put (GTK_LAYOUT (holder), widget, 0, 0);
		gtk_widget_show (widget);
		g_object_set_data (G_OBJECT (holder), kPeerKey, this);
		g_signal_connect (holder, "destroy", G_CALLBACK (onDestroyed), this);
		peers ().push_back (this);
		control->setPeer (this);
		focusRequests = state.focusRequests; // a widget takes the focus when asked after it is shown
		onStateChanged ();

		auto* overlay = static_cast<GtkWidget*> (window->getNativeOverlay ());
		if (!g_object_get_data (G_OBJECT (overlay), kOverlayKey))
		{
			g_object_set_data (G_OBJECT (overlay), kOverlayKey, overlay);
			pinFontSize (overlay);
			g_signal_connect (overlay, "get-child-position", G_CALLBACK (onChildPosition), nullptr);
		}
		gtk_overlay_add_overlay (GTK_OVERLAY (overlay), holder);
		rearrange ();
		gtk_widget_set_visible (holder, !shown.isEmpty ());
		showDefault ();
	}

	IStandardControl* getControl () const { return control; }
	DesktopWindow* getWindow () const { return window; }

	/** Destroying the holder, and with it the widget, ends the peer (see
	    onDestroyed). */
	void release ()
	{
		detach ();
		if (holder)
			gtk_widget_destroy (holder);
	}

	/** The view's rectangle in the window and the part of the window that
	    the views holding it show (their rectangles' intersection); empty
	    when the view is not in the window (a hidden panel has no size). */
	bool currentPlace (Rect& place, Rect& clip) const
	{
		place = clip = Rect ();
		IView* view = control ? control->getControlView () : nullptr;
		IView* root = window->getRootView ();
		return view && root &&
		       placeIn (root, view, Point (), Rect (INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX), place, clip, 0);
	}

	/** Searches the view below the parent's view at the offset, inside the clip. */
	static bool placeIn (IView* at, IView* target, Point offset, Rect clip, Rect& place, Rect& clipOut, int32_t depth)
	{
		const Rect& size = at->getSize ();
		Rect mine (offset.x + size.left, offset.y + size.top, offset.x + size.right, offset.y + size.bottom);
		if (at == target)
		{
			place = mine.isEmpty () ? Rect () : mine;
			clipOut = clip;
			return true;
		}
		if (depth > kMaxDepth)
			return false;
		Rect inner (std::max (clip.left, mine.left), std::max (clip.top, mine.top), std::min (clip.right, mine.right),
		            std::min (clip.bottom, mine.bottom));
		for (int32_t i = 0; i < at->countChildViews (); i++)
			if (IView* child = at->getChildView (i))
				if (placeIn (child, target, Point {mine.left, mine.top}, inner, place, clipOut, depth + 1))
					return true;
		return false;
	}

	/** Follows the view: the widget's rectangle is its place, made no
	    smaller than the widget's minimum (below which the theme's parts of
	    it get no room: it then reaches past its place on the right and
	    equally above and below); the holder shows the part of it inside
	    the clip, and nothing when no part is. True when the holder must be
	    placed again. */
	bool rearrange ()
	{
		Rect now;
		Rect clip;
		currentPlace (now, clip);
		Rect whole;
		if (!now.isEmpty () && widget)
		{
			gtk_widget_set_size_request (widget, std::max (now.getWidth (), 1), std::max (now.getHeight (), 1));
			GtkRequisition minimum;
			gtk_widget_get_preferred_size (widget, &minimum, nullptr);
			int32_t height = std::max ({now.getHeight (), int32_t (minimum.height), 1});
			int32_t top = now.top - (height - now.getHeight ()) / 2;
			whole =
				Rect (now.left, top, now.left + std::max ({now.getWidth (), int32_t (minimum.width), 1}), top + height);
		}
		Rect visible (std::max (whole.left, clip.left), std::max (whole.top, clip.top),
		              std::min (whole.right, clip.right), std::min (whole.bottom, clip.bottom));
		if (visible.right <= visible.left || visible.bottom <= visible.top || now.isEmpty ())
			visible = Rect ();
		if (holder && !visible.isEmpty () != bool (gtk_widget_get_visible (holder)))
		{
			gtk_widget_set_visible (holder, !visible.isEmpty ());
			// A hidden widget stops being its window's default.
			showDefault ();
		}
		if (now == place && visible == shown && whole == widgetRect)
			return false;
		place = now;
		shown = visible;
		widgetRect = whole;
		if (holder && widget && !visible.isEmpty ())
			gtk_layout_move (GTK_LAYOUT (holder), widget, whole.left - visible.left, whole.top - visible.top);
		return true;
	}

	/** The part of the window where the holder shows the widget. */
	const Rect& getShown () const { return shown; }

	/** Presses the button when it is its dialog's default and can be
	    pressed (shown and enabled); false otherwise. */
	bool pressAsDefault ()
	{
		if (!control || !widget || control->getKind () != StandardControlState::kButton ||
		    !control->getState ().isDefault || !control->getState ().enabled || !gtk_widget_is_visible (widget))
			return false;
		gtk_button_clicked (GTK_BUTTON (widget));
		return true;
	}

	/** The place, the widget's rectangle in the window's area and the part
	    of it shown; false while the widget is not shown. */
	bool describe (DesktopWindow::NativePlacement& placement) const
	{
		auto* area = static_cast<GtkWidget*> (window->getNativeArea ());
		gint x = 0;
		gint y = 0;
		if (!widget || !area || !gtk_widget_get_mapped (widget) ||
		    !gtk_widget_translate_coordinates (widget, area, 0, 0, &x, &y))
			return false;
		placement.place = place;
		placement.allocation =
			Rect (x, y, x + gtk_widget_get_allocated_width (widget), y + gtk_widget_get_allocated_height (widget));
		gint left = 0;
		gint top = 0;
		gtk_widget_translate_coordinates (holder, area, 0, 0, &left, &top);
		placement.shown = Rect (left, top, left + gtk_widget_get_allocated_width (holder),
		                        top + gtk_widget_get_allocated_height (holder));
		return true;
	}

	// IStandardControlPeer
	void onStateChanged () override
	{
		if (!control || !widget)
			return;
		const StandardControlState& state = control->getState ();
		updating = true;
		gtk_widget_set_sensitive (widget, state.enabled);
		switch (control->getKind ())
		{
		case StandardControlState::kCheckButton:
			gtk_toggle_button_set_active (GTK_TOGGLE_BUTTON (widget), state.position >= 0.5);
			break;
		case StandardControlState::kSlider:
			// While pressed, the pointer places the slider; the text follows.
			if (!pressed)
				gtk_range_set_value (GTK_RANGE (widget), state.position);
			if (state.text != shownText)
			{
				// The scale measures its text when it is laid out.
				shownText = state.text;
				gtk_widget_queue_resize (widget);
			}
			gtk_widget_queue_draw (widget);
			break;
		case StandardControlState::kComboBox:
			if (state.items != items)
			{
				items = state.items;
				gtk_combo_box_text_remove_all (GTK_COMBO_BOX_TEXT (widget));
				for (const String& item : items)
					gtk_combo_box_text_append_text (GTK_COMBO_BOX_TEXT (widget),
					                                MutableCString (item, TextEncoding::kUTF8).str ());
			}
			gtk_combo_box_set_active (GTK_COMBO_BOX (widget), state.selected);
			break;
		case StandardControlState::kEntry:
		{
			// A secret is shown as GTK's bullets, and its entry asks input
			// methods and the accessibility tree to keep it so.
			if (bool (gtk_entry_get_visibility (GTK_ENTRY (widget))) == state.secret)
			{
				gtk_entry_set_visibility (GTK_ENTRY (widget), !state.secret);
				gtk_entry_set_input_purpose (GTK_ENTRY (widget),
				                             state.secret ? GTK_INPUT_PURPOSE_PASSWORD : GTK_INPUT_PURPOSE_FREE_FORM);
			}
			MutableCString text (state.text, TextEncoding::kUTF8);
			if (std::strcmp (gtk_entry_get_text (GTK_ENTRY (widget)), text.str () ? text.str () : "") != 0)
				gtk_entry_set_text (GTK_ENTRY (widget), text.str () ? text.str () : "");
			break;
		}
		case StandardControlState::kList:
			showList (state);
			break;
		case StandardControlState::kLabel:
			showLabel (state);
			break;
		default:
			gtk_button_set_label (GTK_BUTTON (widget), MutableCString (state.title, TextEncoding::kUTF8).str ());
			showDefault ();
			break;
		}
		if (state.focusRequests != focusRequests)
		{
			focusRequests = state.focusRequests;
			gtk_widget_grab_focus (tree ? tree : widget);
		}
		updating = false;
	}

	bool getRowRect (int32_t row, Rect& rect) override
	{
		if (!tree || !widget || !gtk_widget_get_realized (tree) || row < 0 || row >= shownRows)
			return false;
		GtkTreePath* path = gtk_tree_path_new_from_indices (row, -1);
		GdkRectangle area;
		gtk_tree_view_get_background_area (GTK_TREE_VIEW (tree), path, nullptr, &area);
		gtk_tree_path_free (path);
		int x = 0, y = 0, left = 0, top = 0;
		gtk_tree_view_convert_bin_window_to_widget_coords (GTK_TREE_VIEW (tree), area.x, area.y, &x, &y);
		if (!gtk_widget_translate_coordinates (tree, widget, x, y, &left, &top))
			return false;
		int width = gtk_widget_get_allocated_width (widget);
		int height = gtk_widget_get_allocated_height (widget);
		// The rows begin below the column titles, inside the list's frame.
		int headerBottom = 0;
		if (GtkTreeViewColumn* first = gtk_tree_view_get_column (GTK_TREE_VIEW (tree), 0))
			if (GtkWidget* button = gtk_tree_view_column_get_button (first); button && gtk_widget_get_visible (button))
			{
				int bx = 0, by = 0;
				gtk_widget_translate_coordinates (button, widget, 0, gtk_widget_get_allocated_height (button), &bx,
				                                  &by);
				headerBottom = by;
			}
		if (area.height <= 0 || top < headerBottom || top + area.height > height)
			return false;
		rect = Rect (0, top, width, top + area.height);
		return true;
	}

	void onControlGone () override
	{
		control = nullptr;
		release ();
	}

private:
	IStandardControl* control;
	DesktopWindow* window;
	/** The overlay's child that cuts the widget off at the clip. */
	GtkWidget* holder = nullptr;
	GtkWidget* widget = nullptr;
	/** A list's tree view inside the scrolled window that is its widget, and its rows. */
	GtkWidget* tree = nullptr;
	GtkListStore* store = nullptr;
	std::vector<String> shownColumns;
	std::vector<StandardListRow> shownRowTexts;
	int32_t shownRows = 0;
	int32_t focusRequests = 0;
	bool shownHeading = false;

	/** The list: a tree view of text columns in a scrolled window; a
	    dimmed row's cells are insensitive. The store's last column holds
	    whether a row is shown sensitive. */
	void makeList ()
	{
		widget = gtk_scrolled_window_new (nullptr, nullptr);
		gtk_scrolled_window_set_policy (GTK_SCROLLED_WINDOW (widget), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
		gtk_scrolled_window_set_shadow_type (GTK_SCROLLED_WINDOW (widget), GTK_SHADOW_IN);
		tree = gtk_tree_view_new ();
		gtk_tree_view_set_enable_search (GTK_TREE_VIEW (tree), FALSE);
		gtk_container_add (GTK_CONTAINER (widget), tree);
		// Shown with the scrolled window, also in a window on screen already.
		gtk_widget_show (tree);
		GtkTreeSelection* selection = gtk_tree_view_get_selection (GTK_TREE_VIEW (tree));
		gtk_tree_selection_set_mode (selection, GTK_SELECTION_SINGLE);
		g_signal_connect (selection, "changed", G_CALLBACK (onListSelection), this);
	}

	/** Builds the columns and the store anew when the columns change. */
	void makeColumns (const std::vector<String>& columns)
	{
		while (GtkTreeViewColumn* column = gtk_tree_view_get_column (GTK_TREE_VIEW (tree), 0))
			gtk_tree_view_remove_column (GTK_TREE_VIEW (tree), column);
		size_t count = std::max<size_t> (columns.size (), 1);
		std::vector<GType> types (count, G_TYPE_STRING);
		types.push_back (G_TYPE_BOOLEAN);
		GtkListStore* made = gtk_list_store_newv (gint (types.size ()), types.data ());
		gtk_tree_view_set_model (GTK_TREE_VIEW (tree), GTK_TREE_MODEL (made));
		if (store)
			g_object_unref (store);
		store = made;
		for (size_t i = 0; i < count; i++)
		{
			GtkCellRenderer* renderer = gtk_cell_renderer_text_new ();
			GtkTreeViewColumn* column = gtk_tree_view_column_new_with_attributes (
				i < columns.size () ? MutableCString (columns[i], TextEncoding::kUTF8).str () : "", renderer, "text",
				gint (i), "sensitive", gint (count), nullptr);
			// The first column takes what the others leave, as the stand-in draws it.
			if (i == 0)
			{
				gtk_tree_view_column_set_expand (column, TRUE);
				g_object_set (renderer, "ellipsize", PANGO_ELLIPSIZE_END, nullptr);
			}
			else
			{
				gtk_tree_view_column_set_sizing (column, GTK_TREE_VIEW_COLUMN_FIXED);
				gtk_tree_view_column_set_fixed_width (column, StandardControls::kListColumnWidth);
			}
			gtk_tree_view_append_column (GTK_TREE_VIEW (tree), column);
		}
		gtk_tree_view_set_headers_visible (GTK_TREE_VIEW (tree), !columns.empty ());
		shownColumns = columns;
		shownRowTexts.clear ();
	}

	void showList (const StandardControlState& state)
	{
		if (!store || state.columns != shownColumns)
			makeColumns (state.columns);
		GtkTreeSelection* selection = gtk_tree_view_get_selection (GTK_TREE_VIEW (tree));
		if (state.rows != shownRowTexts)
		{
			gtk_list_store_clear (store);
			gint count = gint (std::max<size_t> (state.columns.size (), 1));
			for (const StandardListRow& row : state.rows)
			{
				GtkTreeIter at;
				gtk_list_store_append (store, &at);
				for (gint i = 0; i < count && i < gint (row.cells.size ()); i++)
					gtk_list_store_set (store, &at, i,
					                    MutableCString (row.cells[size_t (i)], TextEncoding::kUTF8).str (), -1);
				gtk_list_store_set (store, &at, count, gboolean (!row.dimmed), -1);
			}
			shownRowTexts = state.rows;
			shownRows = int32_t (state.rows.size ());
		}
		if (state.selected >= 0 && state.selected < shownRows)
		{
			GtkTreePath* path = gtk_tree_path_new_from_indices (state.selected, -1);
			gtk_tree_selection_select_path (selection, path);
			gtk_tree_view_scroll_to_cell (GTK_TREE_VIEW (tree), path, nullptr, FALSE, 0, 0);
			gtk_tree_path_free (path);
		}
		else
			gtk_tree_selection_unselect_all (selection);
	}

	static void onListSelection (GtkTreeSelection* selection, gpointer data)
	{
		Peer* peer = of (data);
		GtkTreeModel* model = nullptr;
		GtkTreeIter at;
		if (!peer->live () || !gtk_tree_selection_get_selected (selection, &model, &at))
			return;
		GtkTreePath* path = gtk_tree_model_get_path (model, &at);
		int32_t row = path ? gtk_tree_path_get_indices (path)[0] : -1;
		if (path)
			gtk_tree_path_free (path);
		if (row >= 0 && row != peer->control->getState ().selected)
			peer->control->chooseItem (row);
	}
	/** The view's rectangle, the widget's (at least its minimum size) and
	    the part of it shown, in the window. */
	Rect place;
	Rect widgetRect;
	Rect shown;
	std::vector<String> items;
	String shownText;
	bool updating = false;
	bool pressed = false;

	void showLabel (const StandardControlState& state)
	{
		MutableCString text (state.title, TextEncoding::kUTF8);
		if (std::strcmp (gtk_label_get_text (GTK_LABEL (widget)), text.str () ? text.str () : "") != 0)
			gtk_label_set_text (GTK_LABEL (widget), text.str () ? text.str () : "");
		if (state.heading == shownHeading)
			return;
		shownHeading = state.heading;
		if (!state.heading)
		{
			gtk_label_set_attributes (GTK_LABEL (widget), nullptr);
			return;
		}
		// The size the overlay pins, scaled, as the stand-in draws a heading.
		PangoAttrList* attributes = pango_attr_list_new ();
		pango_attr_list_insert (attributes, pango_attr_scale_new (StandardControls::kHeadingScale));
		pango_attr_list_insert (attributes, pango_attr_weight_new (PANGO_WEIGHT_BOLD));
		gtk_label_set_attributes (GTK_LABEL (widget), attributes);
		pango_attr_list_unref (attributes);
	}

	/** A default button is its window's default widget while it is shown
	    (GTK draws it so and tells assistive technology). */
	void showDefault ()
	{
		if (!widget || !control || control->getKind () != StandardControlState::kButton)
			return;
		bool wanted = control->getState ().isDefault;
		gtk_widget_set_can_default (widget, wanted);
		GtkWidget* top = gtk_widget_get_toplevel (widget);
		if (wanted && GTK_IS_WINDOW (top) && gtk_widget_get_visible (widget))
			gtk_widget_grab_default (widget);
	}

	void detach ()
	{
		if (pressed && control)
			control->endEdit ();
		pressed = false;
		if (control && control->getPeer () == this)
			control->setPeer (nullptr);
		control = nullptr;
	}

	static Peer* of (gpointer data) { return static_cast<Peer*> (data); }

	/** The value text takes the stand-in's width, whatever it reads, and
	    reads as the scale's own text while it is enabled: themes draw it
	    faded (Adwaita at 55 % of the text colour, below the contrast of body
	    text), as if it were disabled. A disabled scale's keeps the theme's. */
	static GtkStyleProvider* valueStyle ()
	{
		static GtkCssProvider* provider = [] {
			GtkCssProvider* made = gtk_css_provider_new ();
			std::string css = "scale value { min-width: " + std::to_string (StandardControls::kSliderTextWidth) +
			                  "px; }" + " scale:not(:disabled) value { color: inherit; }";
			gtk_css_provider_load_from_data (made, css.c_str (), -1, nullptr);
			return made;
		}();
		return GTK_STYLE_PROVIDER (provider);
	}
	bool live () const { return control && !updating; }

	static void onDestroyed (GtkWidget* holder, gpointer data)
	{
		Peer* peer = of (data);
		g_object_set_data (G_OBJECT (holder), kPeerKey, nullptr);
		peer->holder = nullptr;
		peer->widget = nullptr;
		peer->tree = nullptr;
		if (peer->store)
			g_object_unref (peer->store);
		peer->store = nullptr;
		peer->detach ();
		std::erase (peers (), peer);
		delete peer;
	}

	static void onToggled (GtkToggleButton* button, gpointer data)
	{
		if (of (data)->live ())
			of (data)->control->editPosition (gtk_toggle_button_get_active (button) ? 1.0 : 0.0);
	}

	static gchar* onFormatValue (GtkScale*, gdouble, gpointer data)
	{
		IStandardControl* control = of (data)->control;
		MutableCString text (control ? control->getState ().text : String (), TextEncoding::kUTF8);
		return g_strdup (text.str () ? text.str () : "");
	}

	static void onValueChanged (GtkRange* range, gpointer data)
	{
		if (of (data)->live ())
			of (data)->control->editPosition (gtk_range_get_value (range));
	}

	static gboolean onSliderPress (GtkWidget*, GdkEventButton* event, gpointer data)
	{
		Peer* peer = of (data);
		if (event->type == GDK_BUTTON_PRESS && event->button == 1 && peer->control && !peer->pressed &&
		    peer->control->getState ().enabled)
		{
			peer->pressed = true;
			peer->control->beginEdit ();
		}
		return FALSE;
	}

	static gboolean onSliderRelease (GtkWidget*, GdkEventButton* event, gpointer data)
	{
		Peer* peer = of (data);
		if (event->button == 1 && peer->pressed)
		{
			peer->pressed = false;
			if (peer->control)
				peer->control->endEdit ();
		}
		return FALSE;
	}

	static void onComboChanged (GtkComboBox* combo, gpointer data)
	{
		int index = gtk_combo_box_get_active (combo);
		if (of (data)->live () && index >= 0)
			of (data)->control->chooseItem (index);
	}

	static void commitEntry (GtkEntry* entry, Peer* peer)
	{
		if (!peer->live ())
			return;
		String text = fromUtf8 (gtk_entry_get_text (entry));
		if (text != peer->control->getState ().text)
			peer->control->editText (text);
	}

	static void onEntryActivate (GtkEntry* entry, gpointer data) { commitEntry (entry, of (data)); }

	static gboolean onEntryFocusOut (GtkWidget* entry, GdkEvent*, gpointer data)
	{
		commitEntry (GTK_ENTRY (entry), of (data));
		return FALSE;
	}

	static void onClicked (GtkButton*, gpointer data)
	{
		if (of (data)->live ())
			of (data)->control->push ();
	}

	static gboolean onChildPosition (GtkOverlay*, GtkWidget* holder, GdkRectangle* allocation, gpointer)
	{
		auto* peer = static_cast<Peer*> (g_object_get_data (G_OBJECT (holder), kPeerKey));
		if (!peer)
			return FALSE;
		// GTK asks a widget for its size before it is given one.
		gtk_widget_get_preferred_size (holder, nullptr, nullptr);
		const Rect& shown = peer->getShown ();
		allocation->x = shown.left;
		allocation->y = shown.top;
		allocation->width = std::max (shown.getWidth (), 1);
		allocation->height = std::max (shown.getHeight (), 1);
		return TRUE;
	}
};

Peer* peerOf (IStandardControl* control)
{
	for (Peer* peer : peers ())
		if (peer->getControl () == control)
			return peer;
	return nullptr;
}

class ControlScreen final: public IStandardControlScreen
{
public:
	void showControl (IStandardControl* control) override
	{
		if (!control || peerOf (control))
			return;
		DesktopWindow* window = DesktopWindow::showing (control->getControlView ());
		if (window && window->getNativeOverlay ())
			new Peer (control, window);
	}

	void hideControl (IStandardControl* control) override
	{
		if (Peer* peer = peerOf (control))
			peer->release ();
	}
};

ControlScreen screen;

} // namespace

namespace NativeControls {

void install ()
{
	ScreenHooks::setControlScreen (&screen);
}

void uninstall ()
{
	if (ScreenHooks::getControlScreen () == &screen)
		ScreenHooks::setControlScreen (nullptr);
}

void arrange (DesktopWindow* window)
{
	bool moved = false;
	for (Peer* peer : std::vector<Peer*> (peers ()))
		if (peer->getWindow () == window)
			moved = peer->rearrange () || moved;
	if (moved && window->getNativeOverlay ())
		gtk_widget_queue_resize (static_cast<GtkWidget*> (window->getNativeOverlay ()));
}

bool pressDefault (DesktopWindow* window)
{
	for (Peer* peer : std::vector<Peer*> (peers ()))
		if (peer->getWindow () == window && peer->pressAsDefault ())
			return true;
	return false;
}

std::vector<DesktopWindow::NativePlacement> placements (const DesktopWindow* window)
{
	std::vector<DesktopWindow::NativePlacement> found;
	for (Peer* peer : peers ())
		if (DesktopWindow::NativePlacement placement; peer->getWindow () == window && peer->describe (placement))
			found.push_back (std::move (placement));
	return found;
}

} // namespace NativeControls
