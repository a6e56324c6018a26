#pragma once
// A button parameter's command: pressing it performs the command through the
// controller or the application's command table.

#include "core/portable/IUnknown.h"

class CString;

struct ICommandParam: IUnknown
{
	virtual const CString& getCategory () const = 0;
	virtual const CString& getCommandName () const = 0;
	/** Replaces both texts; no signal. */
	virtual void setCommand (const CString& category, const CString& commandName) = 0;
	/** Asks whether the command is enabled and enables or disables the
	    parameter after the answer, which it returns. */
	virtual bool checkEnabled () = 0;

	static constexpr UID kIID {0xA99CC915, 0x729D, 0x4ED8, 0xA8, 0xA2, 0x54, 0x9A, 0x6D, 0x30, 0x9A, 0x13};

protected:
	~ICommandParam () = default;
};
