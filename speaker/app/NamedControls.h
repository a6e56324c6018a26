#pragma once
// The create function of a user control's class record. Made by name, a
// control hands its caller a reference of its own besides the one its view
// holds, as UserControl's own record does, so that the caller's release
// leaves the view's callback alive.

#include "core/object/Object.h"

template<class Control>
Object* makeNamedControl ()
{
	auto* control = new Control;
	if (control->getView ())
		control->retain ();
	return control;
}
