#pragma once
// A button: pressing it (a value set with update) performs its command
// through the controller, when that answers ICommandHandler, or else through
// the GUI layer's command table; the value then falls back to 0. The
// controller's paramChanged is never called. checkEnabled asks the same way
// whether the command is enabled and enables or disables the parameter.

#include "params/ICommandParam.h"
#include "params/Parameter.h"

class CommandParam: public Parameter,
					public ICommandParam
{
public:
	DECLARE_CLASS (CommandParam, Parameter)

	static constexpr UID kClassUID {0xE046BDE8, 0xD9CD, 0x4A16, 0x94, 0x6A, 0xF0, 0xE5, 0x2E, 0xCD, 0xC6, 0xB3};

	explicit CommandParam (const CString& name = CString (), const CString& category = CString (),
	                       const CString& commandName = CString ());
	CommandParam (const CommandParam& other);
	Object* clone () const override { return new CommandParam (*this); }

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (Parameter)

	int32_t getType () const override { return kCommand; }
	/** Performs the command, then sets the value back to the minimum without update. */
	void performUpdate () override;

	// ICommandParam
	const CString& getCategory () const override { return category; }
	const CString& getCommandName () const override { return commandName; }
	void setCommand (const CString& newCategory, const CString& newCommandName) override;
	bool checkEnabled () override;

private:
	MutableCString category;
	MutableCString commandName;

	/** The handler's answer; performing through the command table always
	    answers true (nobody reads it), checking answers the table's answer. */
	bool runCommand (bool checkOnly);
};
