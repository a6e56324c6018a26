/*
 * Turns a menu file into GTK menus in two steps. While the listener is installed, a file that
 * loads is parsed into one shared list of menu specs; createMenuBar later builds widgets from that
 * list, so a file loaded afterwards does not change a bar that exists already. Item widgets carry
 * their command's category and name as object data, from which the signal handlers rebuild the
 * command for the command table, so no widget points into the specs.
 */
#include "native/NativeMenus.h"

#include "platform/gui/CommandTable.h"
#include "platform/gui/KeyText.h"
#include "platform/gui/ScreenHooks.h"

#include <gtk/gtk.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

struct MenuItem
{
	std::string category;
	// Names the command within its category and is the item's visible text as well.
	std::string name;
};

struct MenuSpec
{
	std::string name;
	std::vector<MenuItem> items;
};

std::vector<MenuSpec>& loadedMenus ()
{
	static std::vector<MenuSpec> menus;
	return menus;
}

// GMarkup passes names and values as parallel arrays ended by null, so the index of the name finds
// its value. The value belongs to the parser and lasts only for the callback: callers copy it.
const char* attribute (const gchar** names, const gchar** values, const char* wanted)
{
	for (int i = 0; names[i]; i++)
		if (std::strcmp (names[i], wanted) == 0)
			return values[i];
	return nullptr;
}

// An item joins the menu that was started last, since ends of elements are not followed. An item
// before the first menu, or without a category or a name, is dropped; a menu without a name gets
// an empty title.
void onStart (GMarkupParseContext*, const gchar* element, const gchar** names, const gchar** values, gpointer data,
              GError**)
{
	auto& menus = *static_cast<std::vector<MenuSpec>*> (data);
	if (std::strcmp (element, "Menu") == 0)
	{
		const char* name = attribute (names, values, "name");
		menus.push_back ({name ? name : "", {}});
	}
	else if (std::strcmp (element, "MenuItem") == 0 && !menus.empty ())
	{
		const char* category = attribute (names, values, "category");
		const char* name = attribute (names, values, "name");
		if (category && name)
			menus.back ().items.push_back ({category, name});
	}
}

/** Reads the menu file; false (menus unchanged) when it is not one. */
bool readMenus (const char* path, std::vector<MenuSpec>& menus)
{
	gchar* text = nullptr;
	gsize length = 0;
	if (!g_file_get_contents (path, &text, &length, nullptr))
		return false;
	GMarkupParser parser {onStart, nullptr, nullptr, nullptr, nullptr};
	// Filled apart from the menus in use, so that a file that breaks off halfway cannot leave them
	// half replaced.
	std::vector<MenuSpec> read;
	GMarkupParseContext* context = g_markup_parse_context_new (&parser, G_MARKUP_PREFIX_ERROR_POSITION, &read, nullptr);
	// The end call is needed too: it is what reports elements left open at the end of the text.
	bool parsed = g_markup_parse_context_parse (context, text, gssize (length), nullptr) &&
	              g_markup_parse_context_end_parse (context, nullptr);
	g_markup_parse_context_free (context);
	g_free (text);
	if (parsed)
		menus = std::move (read);
	return parsed;
}

CommandMsg commandOf (GtkWidget* item, bool checkOnly)
{
	CommandMsg command;
	command.category = static_cast<const char*> (g_object_get_data (G_OBJECT (item), "zc-category"));
	command.name = static_cast<const char*> (g_object_get_data (G_OBJECT (item), "zc-name"));
	command.checkOnly = checkOnly;
	return command;
}

/** The key of a command table text ("N", "F5", "Delete"); 0 when GDK has none. */
guint keyvalOf (const String& key)
{
	MutableCString utf8 (key, TextEncoding::kUTF8);
	const char* text = utf8.str () ? utf8.str () : "";
	static constexpr std::pair<const char*, guint> kNamed[] = {
		{"Delete", GDK_KEY_Delete},  {"Backspace", GDK_KEY_BackSpace},
		{"Return", GDK_KEY_Return},  {"Escape", GDK_KEY_Escape},
		{"Tab", GDK_KEY_Tab},        {"Space", GDK_KEY_space},
		{"Left", GDK_KEY_Left},      {"Right", GDK_KEY_Right},
		{"Up", GDK_KEY_Up},          {"Down", GDK_KEY_Down},
		{"Home", GDK_KEY_Home},      {"End", GDK_KEY_End},
		{"PageUp", GDK_KEY_Page_Up}, {"PageDown", GDK_KEY_Page_Down}};
	for (const auto& [name, keyval] : kNamed)
		if (std::strcmp (text, name) == 0)
			return keyval;
	// A lone "F" fails on its second character and is treated as a letter below. "F5" is looked up
	// by GDK; "F36" gives no key in the range and ends as 0, being longer than one character.
	if (text[0] == 'F' && text[1] >= '1' && text[1] <= '9')
	{
		guint keyval = gdk_keyval_from_name (text);
		if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F35)
			return keyval;
	}
	// One character: its key, in lower case as GTK shows letters in upper.
	if (text[0] == 0 || !g_utf8_validate (text, -1, nullptr) || g_utf8_strlen (text, -1) != 1)
		return 0;
	return gdk_unicode_to_keyval (g_unichar_tolower (g_utf8_get_char (text)));
}

/** Shows the first key the command table assigns to the item's command
    beside its name, or none. */
void showShortcut (GtkWidget* item)
{
	GtkWidget* child = gtk_bin_get_child (GTK_BIN (item));
	if (!child || !GTK_IS_ACCEL_LABEL (child))
		return;
	const auto* category = static_cast<const char*> (g_object_get_data (G_OBJECT (item), "zc-category"));
	const auto* name = static_cast<const char*> (g_object_get_data (G_OBJECT (item), "zc-name"));
	guint keyval = 0;
	GdkModifierType modifiers = GdkModifierType (0);
	// The first usable binding wins: one whose text cannot be read, or whose key GDK lacks, is
	// passed over for the next one of the same command.
	for (const KeyBinding& binding : GetCommandTable ()->getKeyBindings ())
	{
		KeyCombination key;
		if (!category || !name || std::strcmp (binding.category.str (), category) != 0 ||
		    std::strcmp (binding.name.str (), name) != 0 || !KeyText::fromText (key, String (binding.key.str ())))
			continue;
		keyval = keyvalOf (key.key);
		if (keyval == 0)
			continue;
		// Ctrl and Shift with "N" become the key value of "n" with GDK_CONTROL_MASK |
		// GDK_SHIFT_MASK.
		int bits = 0;
		if (key.modifiers & KeyCombination::kCtrl)
			bits |= GDK_CONTROL_MASK;
		if (key.modifiers & KeyCombination::kAlt)
			bits |= GDK_MOD1_MASK;
		if (key.modifiers & KeyCombination::kShift)
			bits |= GDK_SHIFT_MASK;
		if (key.modifiers & KeyCombination::kMeta)
			bits |= GDK_META_MASK;
		modifiers = GdkModifierType (bits);
		break;
	}
	// Reached without a match too: key value 0 then clears a shortcut shown earlier. This only
	// sets the label's text; the key itself is handled by the windows.
	gtk_accel_label_set_accel (GTK_ACCEL_LABEL (child), keyval, modifiers);
}

void onActivate (GtkMenuItem* item, gpointer)
{
	GetCommandTable ()->interpretCommand (commandOf (GTK_WIDGET (item), false), ICommandTable::kPerform);
}

void onShow (GtkWidget* menu, gpointer)
{
	GList* children = gtk_container_get_children (GTK_CONTAINER (menu));
	for (GList* child = children; child; child = child->next)
	{
		auto* item = GTK_WIDGET (child->data);
		if (g_object_get_data (G_OBJECT (item), "zc-name"))
		{
			gtk_widget_set_sensitive (
				item, GetCommandTable ()->interpretCommand (commandOf (item, true), ICommandTable::kCheck));
			// The keys may have been assigned anew since the menu was made.
			showShortcut (item);
		}
	}
	// The list is a copy made for the caller, but the widgets in it still belong to the menu.
	g_list_free (children);
}

class MenuFileListener final: public IMenuFileListener
{
public:
	// The result can be ignored, as a file that fails to load leaves the earlier menus in place.
	void onMenusLoaded (const char* path) override { readMenus (path, loadedMenus ()); }
};

MenuFileListener listener;

} // namespace

namespace NativeMenus {

void install ()
{
	ScreenHooks::setMenuFileListener (&listener);
}

void uninstall ()
{
	// The loaded menus are kept, so createMenuBar can still build a bar from them.
	ScreenHooks::setMenuFileListener (nullptr);
}

void* createMenuBar ()
{
	// A file that was read but holds no menu gives null as well.
	if (loadedMenus ().empty ())
		return nullptr;
	GtkWidget* bar = gtk_menu_bar_new ();
	for (const MenuSpec& spec : loadedMenus ())
	{
		if (spec.items.empty ())
			continue; // a menu the program fills itself has nothing to show here
		GtkWidget* title = gtk_menu_item_new_with_label (spec.name.c_str ());
		GtkWidget* menu = gtk_menu_new ();
		for (const MenuItem& entry : spec.items)
		{
			GtkWidget* item = gtk_menu_item_new_with_label (entry.name.c_str ());
			// The item owns copies of both strings and frees them with itself, so it outlasts a
			// reload that replaces the specs.
			g_object_set_data_full (G_OBJECT (item), "zc-category", g_strdup (entry.category.c_str ()), g_free);
			g_object_set_data_full (G_OBJECT (item), "zc-name", g_strdup (entry.name.c_str ()), g_free);
			g_signal_connect (item, "activate", G_CALLBACK (onActivate), nullptr);
			// Must follow the two strings set above: without them no binding matches and no key is
			// shown.
			showShortcut (item);
			gtk_menu_shell_append (GTK_MENU_SHELL (menu), item);
		}
		g_signal_connect (menu, "show", G_CALLBACK (onShow), nullptr);
		gtk_menu_item_set_submenu (GTK_MENU_ITEM (title), menu);
		gtk_menu_shell_append (GTK_MENU_SHELL (bar), title);
	}
	return bar;
}

} // namespace NativeMenus
