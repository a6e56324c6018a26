#pragma once
// The "Debug" commands of the application's menus and shortcuts: "Stop
// Debugging" ends the process at once, without shutdown; "Save Settings"
// asks every settings saver to save now; the other rows are listed but
// disabled. A child of the application; its table is not registered.

#include "app/Component.h"

class DebugMenuComponent: public Component
{
public:
	DECLARE_CLASS (DebugMenuComponent, Component)

	DebugMenuComponent ();
	Object* clone () const override { return new DebugMenuComponent (*this); }

	/** True for "Debug", else Component's rule. */
	bool checkCommandCategory (const CommandMsg& command) override;
	/** The table's row decides; a name it does not list goes to the children. */
	bool interpretCommand (const CommandMsg& command) override;

	bool stop (const CommandMsg& command);
	bool save (const CommandMsg& command);
	using Component::save;
	bool disabled (const CommandMsg& command) { return false; }
};
