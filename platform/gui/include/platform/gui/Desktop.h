#pragma once
// The desktop of the GUI layer: whether the application may close its
// windows and documents now, and the platform's own handling of the quit
// command. The stand-in answers what tests script: it takes no quit command
// and lets the application close.
//
// A quit asked while an alert box is up is kept and answered after it: the
// desktop takes the command, and hands it to the same handler again on the
// first pass of the GUI after the last alert box closed (unless the GUI is
// quitting by then). One quit is kept however often it is asked.

#include "core/portable/IUnknown.h"
#include "platform/guiapi/ICommandHandler.h"

#include <cstdint>

/** Receives the result of an operation that finishes later. */
struct IResultCallback: IUnknown
{
	virtual void onResult (int32_t result) = 0;

	static constexpr UID kIID {0x5B2E9C47, 0x0A83, 0x4E1F, 0xB6, 0x58, 0x3D, 0x94, 0x7A, 0x21, 0xCE, 0x0B};

protected:
	~IResultCallback () = default;
};

struct IDesktop
{
	/** True when the desktop handled the quit command itself. */
	virtual bool handleQuitCommand (ICommandHandler* handler, const CommandMsg& command) = 0;
	/** True when the application may close its windows and documents now. */
	virtual bool canCloseApplication () = 0;
	/** Whether a quit asked while an alert box is up waits for it. */
	virtual bool isQuitPending () const = 0;

	// For tests -------------------------------------------------------------
	virtual void setQuitCommandHandled (bool handled) = 0;
	virtual void setCanClose (bool state) = 0;
	virtual int32_t countQuitCommands () const = 0;
	virtual int32_t countCloseQuestions () const = 0;
	/** Answers as at start (not handled, may close), forgets the counts and
	    drops a kept quit. */
	virtual void reset () = 0;

protected:
	~IDesktop () = default;
};

/** The one desktop of the process; never null, never released. */
IDesktop* GetDesktop ();

namespace DesktopCommands {

/** Whether the command is the application's quit (File/Quit), which a key
    pressed while an alert box is up still asks for. */
bool isQuit (const CommandMsg& command);

} // namespace DesktopCommands
