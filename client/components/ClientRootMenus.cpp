/*
 * Carries a parameter's menu and value requests to the device and turns the device's reply into a
 * menu object. requestMenu names the parameter by its path, applyMenu finds the parameter again
 * from the same "paramName" attribute, and the handler given to the menu keeps that path, so a
 * later choice can be tied to the parameter without holding it.
 */
#include "client/ClientRootComponent.h"

#include "ClientRootQuery.h"
#include "client/MessageAttributes.h"
#include "core/object/Message.h"
#include "params/IParameter.h"
#include "params/ParamCurve.h"
#include "params/Parameter.h"
#include "platform/gui/DeviceMenu.h"
#include "platform/system/PlugInManager.h"

// The menus a parameter asks the device for: the request, the menu the device
// fills in reply, and the handler that sends the chosen entry back.

using ClientRootQuery::queryOf;

tresult ClientRootComponent::requestMenu (IParameter* param, const ParamRequest& request)
{
	if (!mayBeSent (param))
		return kResultOk;
	String path;
	pathOf (path, param);
	if (path.isEmpty ())
		return kResultOk;
	if (request.kind == ParamRequest::kMenuWanted)
	{
		if (param->getType () != IParameter::kString)
			return kResultOk;
		MessageAttributes message ("UpdateMenu");
		message.setAttribute ("paramName", Variant (path.getObject (), true));
		MessageEvent event;
		message.serialize (event, JsonMessageEvent::kType);
		send (event.record);
	}
	else if (request.kind == ParamRequest::kValueChosen)
	{
		param->setFlag (IParameter::kClientEdit, false);
		// A color is read from the parameter itself, so request.value counts only for the other
		// types, where it is normalized first and then put through the parameter's curve.
		if (param->getType () == IParameter::kColor)
			sendColor (param);
		else
			sendValue (param, float (toNormalizedCurve (param, param->valueToNormalized (request.value))));
	}
	return kResultOk;
}

//------------------------------------------------------------------------------------------------

RemoteMenuHandler::RemoteMenuHandler (ClientRootComponent& root, const String& paramName)
: root (AutoPtr<RemoteComponent>::shared (&root)),
  paramName (paramName)
{}

tresult RemoteMenuHandler::queryInterface (UIDRef iid, void** object)
{
	if (iid == ICommandHandler::kIID)
	{
		*object = static_cast<ICommandHandler*> (this);
		retain ();
		return kResultOk;
	}
	return Object::queryInterface (iid, object);
}

bool RemoteMenuHandler::invokeMenu (const CommandMsg& command)
{
	// A check only asks whether the command could run, so it is answered without a message;
	// otherwise asking would already trigger the entry on the device.
	if (command.checkOnly)
		return true;
	MessageAttributes message ("InvokeMenu");
	message.setAttribute ("paramName", Variant (String (paramName).getObject (), true));
	message.setCString ("commandCategory", command.category.str ());
	message.setCString ("commandName", command.name.str ());
	MessageEvent event;
	message.serialize (event, JsonMessageEvent::kType);
	// The constructor accepts only a ClientRootComponent, which is what makes this downcast from
	// the RemoteComponent reference valid.
	static_cast<ClientRootComponent*> (root.get ())->send (event.record);
	return true;
}

void ClientRootComponent::applyMenu (Attributes& attributes)
{
	Variant nameValue;
	attributes.getAttribute (nameValue, "paramName");
	String path;
	if (nameValue.isString ())
		nameValue.toString (path);
	IParameter* parameter = findDeviceParameter (path);
	auto* plain = unknownCast<Parameter> (parameter);
	// Without a matching Parameter there is no one to signal, so the reply is dropped before a
	// menu is created.
	if (plain == nullptr)
		return;
	AutoPtr<IMenu> menu (GetPlugInManager ()->createObject<IMenu> (kDeviceMenuClassUID));
	AutoPtr<IDeviceMenu> entries = queryOf<IDeviceMenu> (menu.get ());
	if (!menu || !entries)
		return;
	AutoPtr<RemoteMenuHandler> handler (new RemoteMenuHandler (*this, path));
	entries->setCommandHandler (handler.get ());
	entries->loadEntries (attributes);
	Message update ("updateMenu", Variant (menu.get (), true));
	plain->Object::signal (update);
}
