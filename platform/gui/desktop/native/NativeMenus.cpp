#include "native/NativeMenus.h"

#include "platform/gui/CommandTable.h"
#include "platform/gui/ScreenHooks.h"

#include <gtk/gtk.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct MenuItem
{
	std::string category;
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

const char* attribute (const gchar** names, const gchar** values, const char* wanted)
{
	for (int i = 0; names[i]; i++)
		if (std::strcmp (names[i], wanted) == 0)
			return values[i];
	return nullptr;
}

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
	std::vector<MenuSpec> read;
	GMarkupParseContext* context = g_markup_parse_context_new (&parser, G_MARKUP_PREFIX_ERROR_POSITION, &read, nullptr);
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
			gtk_widget_set_sensitive (
				item, GetCommandTable ()->interpretCommand (commandOf (item, true), ICommandTable::kCheck));
	}
	g_list_free (children);
}

class MenuFileListener final: public IMenuFileListener
{
public:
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
	ScreenHooks::setMenuFileListener (nullptr);
}

void* createMenuBar ()
{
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
			g_object_set_data_full (G_OBJECT (item), "zc-category", g_strdup (entry.category.c_str ()), g_free);
			g_object_set_data_full (G_OBJECT (item), "zc-name", g_strdup (entry.name.c_str ()), g_free);
			g_signal_connect (item, "activate", G_CALLBACK (onActivate), nullptr);
			gtk_menu_shell_append (GTK_MENU_SHELL (menu), item);
		}
		g_signal_connect (menu, "show", G_CALLBACK (onShow), nullptr);
		gtk_menu_item_set_submenu (GTK_MENU_ITEM (title), menu);
		gtk_menu_shell_append (GTK_MENU_SHELL (bar), title);
	}
	return bar;
}

} // namespace NativeMenus
