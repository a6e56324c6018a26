#pragma once
// The mouse handler of user controls: knows the control it tracks a press
// for and offers quick help at the press. Controls derive their editing
// handlers from it and return them from createMouseHandler.

#include "app/MouseHandler.h"
#include "app/UserControl.h"

struct IHelpInfo;

class UserControl::MouseHandler: public Object,
								 public MouseHandlerBase
{
	DECLARE_CLASS (MouseHandler, Object)

public:
	/** The control is not retained: its view outlives every press. */
	explicit MouseHandler (UserControl* control = nullptr, uint32_t flags = 0)
	: MouseHandlerBase (flags),
	  control (control)
	{}

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (Object)

	/** The same flags, events and control. */
	Object* clone () const override;

	UserControl* getControl () const { return control; }

	/** The press, then quick help when the help manager shows help and
	    getHelp described something. */
	void begin (const MouseEvent& event) override;
	/** Fills the help info for the press; false (no quick help) by default. */
	virtual bool getHelp (IHelpInfo* helpInfo) { return false; }

private:
	UserControl* control;
};
