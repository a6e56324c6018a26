/*
 * Gives a user control's mouse handler its interface lookup, a copy that keeps the tracked events,
 * and quick help at the start of a drag while help is showing.
 */
#include "app/UserControlMouseHandler.h"

#include "platform/gui/HelpManager.h"
#include "platform/system/PlugInManager.h"

DEFINE_CLASS (UserControl::MouseHandler, Object, "UserControl::MouseHandler");

tresult UserControl::MouseHandler::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Object, IMouseHandler> (this, iid, object);
}

Object* UserControl::MouseHandler::clone () const
{
	auto* copy = new MouseHandler (control, flags);
	// The constructor takes just control and flags, so the events are copied by hand.
	copy->first = first;
	copy->previous = previous;
	copy->current = current;
	return copy;
}

void UserControl::MouseHandler::begin (const MouseEvent& event)
{
	// The base comes first, so the events are set before getHelp is asked.
	MouseHandlerBase::begin (event);
	IHelpManager* help = GetHelpManager ();
	if (!help->isShowingHelp ())
		return;
	AutoPtr<IHelpInfo> info (GetPlugInManager ()->createObject<IHelpInfo> (IHelpInfo::kClassID));
	if (!info || !getHelp (info))
		return;
	if (AutoPtr<IHelpDescription> description = queryAs<IHelpDescription> (info))
		help->showQuickHelp (description);
}
