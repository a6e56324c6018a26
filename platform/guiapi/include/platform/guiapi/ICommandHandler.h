#pragma once
// The command record and the interface of every object that takes commands.
// Senders ask with checkOnly set whether a command is enabled, and send it
// again with checkOnly clear to perform it.

#include "core/portable/IUnknown.h"
#include "core/values/CString.h"

struct IObject;

struct CommandMsg
{
	MutableCString category;    ///< "File", "Help", "Edit" and the like
	MutableCString name;        ///< the command within its category
	IObject* invoker = nullptr; ///< the menu entry, button, parameter or script; not owned
	bool checkOnly = false;     ///< only ask whether the command is enabled
};

struct ICommandHandler: IUnknown
{
	/** Whether the handler deals with the command's category at all. */
	virtual bool checkCommandCategory (const CommandMsg& command) = 0;
	/** Performs the command, or with checkOnly answers whether it is enabled;
	    false for a command the handler does not know. */
	virtual bool interpretCommand (const CommandMsg& command) = 0;

	static constexpr UID kIID {0xCB8108A9, 0xDC88, 0x4152, 0xAD, 0xE0, 0xC3, 0xAE, 0x48, 0x9D, 0x75, 0xB5};

protected:
	~ICommandHandler () = default;
};
