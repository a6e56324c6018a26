#include "client/ClientRootComponent.h"

#include "app/RuntimeEnvironment.h"
#include "client/MessageAttributes.h"
#include "params/IColorParam.h"
#include "params/IParameter.h"
#include "params/ParamCurve.h"

#include <cstring>

DEFINE_CLASS (ClientRootComponent, RemoteComponent, "ClientRootComponent");

namespace {

template<class Record>
Record parameterRecord (uint32_t type, const String& path)
{
	Record record {};
	record.type = type;
	record.size = sizeof (Record);
	ClientRootComponent::copyPath (record.path, sizeof (record.path), path);
	return record;
}

} // namespace

ClientRootComponent::ClientRootComponent (const String& name, INetworkManager* network, IFileTransferManager* transfers)
: RemoteComponent (name),
  ClientConnection (String (), String (), network, transfers)
{
	// The identity sent with the subscription: the application's title and identifier.
	ApplicationInfo info;
	RuntimeEnvironment::instance ().getApplicationInfo (info);
	clientName = info.title;
	clientInternalName = info.applicationId;
}

void ClientRootComponent::copyUtf8 (char* field, size_t size, const String& text)
{
	std::memset (field, 0, size);
	MutableCString bytes (text, TextEncoding::kUTF8);
	size_t length = std::strlen (bytes.str ());
	if (length > size - 1)
	{
		length = size - 1;
		// Back to the start of the character the cut falls into.
		while (length > 0 && (uint8_t (bytes.str ()[length]) & 0xC0) == 0x80)
			length--;
	}
	std::memcpy (field, bytes.str (), length);
}

void ClientRootComponent::copyPath (char* field, size_t size, const String& path)
{
	std::memset (field, 0, size);
	MutableCString bytes (path, TextEncoding::kUTF8);
	size_t out = 0;
	for (const char* p = bytes.str (); *p && out < size - 1;)
	{
		uint8_t byte = uint8_t (*p);
		if (byte < 0x80)
		{
			field[out++] = char (byte);
			p++;
			continue;
		}
		// One "?" for each character outside ASCII.
		field[out++] = '?';
		p++;
		while ((uint8_t (*p) & 0xC0) == 0x80)
			p++;
	}
}

bool ClientRootComponent::mayBeSent (IParameter* param) const
{
	return param && param->hasFlag (IParameter::kPublic) && !isBlocked ();
}

void ClientRootComponent::pathOf (String& path, IParameter* param) const
{
	path = String ();
	Object* controller = Object::fromUnknown (param->getController ());
	if (controller && controller->canCast (RemoteComponent::classRecord))
		static_cast<RemoteComponent*> (controller)->makeParamPath (path, param);
}

void ClientRootComponent::sendValue (IParameter* param, const String& path, float value)
{
	auto record = parameterRecord<ParamValueEvent> (ParamValueEvent::kType, path);
	record.value = value;
	send (record);
}

void ClientRootComponent::sendColor (IParameter* param, const String& path)
{
	auto record = parameterRecord<ParamColorEvent> (ParamColorEvent::kType, path);
	uint32_t colour = 0xFF000000;
	void* colourParam = nullptr;
	if (param->queryInterface (IColorParam::kIID, &colourParam) == kResultOk && colourParam)
	{
		static_cast<IColorParam*> (colourParam)->getColor (colour);
		static_cast<IColorParam*> (colourParam)->release ();
	}
	record.color = colour;
	send (record);
}

tresult ClientRootComponent::paramChanged (IParameter* param)
{
	if (!mayBeSent (param))
		return kResultOk;
	String path;
	pathOf (path, param);
	// A path the device cannot resolve is not sent.
	if (path.isEmpty ())
		return kResultOk;
	switch (param->getType ())
	{
	case IParameter::kString:
	{
		auto record = parameterRecord<ParamStringEvent> (ParamStringEvent::kType, path);
		String text;
		param->getString (text);
		copyUtf8 (record.text, sizeof (record.text), text);
		send (record);
		break;
	}
	case IParameter::kColor:
		sendColor (param, path);
		break;
	default:
		sendValue (param, path, float (toNormalizedCurve (param, param->getNormalized ())));
		break;
	}
	onParamTransferred (path, param, true);
	return kResultOk;
}

void ClientRootComponent::paramEdit (IParameter* param, bool begin)
{
	if (param == nullptr || !param->hasFlag (IParameter::kPublic))
		return;
	param->setFlag (IParameter::kClientEdit, begin);
	if (!begin)
		noteRecentChange (param);
	if (!sendEditEvents || isBlocked ())
		return;
	String path;
	pathOf (path, param);
	if (path.isEmpty ())
		return;
	auto record = parameterRecord<ParamEditEvent> (ParamEditEvent::kType, path);
	record.flags = begin ? 2 : 0;
	send (record);
}

void ClientRootComponent::sendTextParam (IParameter* param, const String& text)
{
	if (!mayBeSent (param))
		return;
	String path;
	pathOf (path, param);
	if (path.isEmpty ())
		return;
	auto record = parameterRecord<ParamTextEvent> (ParamTextEvent::kType, path);
	copyUtf8 (record.text, sizeof (record.text), text);
	send (record);
}

void ClientRootComponent::sendIncrementParam (IParameter* param, int16_t step)
{
	if (!mayBeSent (param))
		return;
	String path;
	pathOf (path, param);
	if (path.isEmpty ())
		return;
	auto record = parameterRecord<ParamIncrementEvent> (ParamIncrementEvent::kType, path);
	record.step = step;
	send (record);
}

Object* ClientRootComponent::findMessageTarget (const String& path)
{
	if (path.isEmpty ())
		return static_cast<RemoteComponent*> (this);
	return Object::fromUnknown (lookupPath (path));
}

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
		if (param->getType () == IParameter::kColor)
			sendColor (param, path);
		else
			sendValue (param, path, float (toNormalizedCurve (param, param->valueToNormalized (request.value))));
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
	if (command.checkOnly)
		return true;
	MessageAttributes message ("InvokeMenu");
	message.setAttribute ("paramName", Variant (String (paramName).getObject (), true));
	message.setCString ("commandCategory", command.category.str ());
	message.setCString ("commandName", command.name.str ());
	MessageEvent event;
	message.serialize (event, JsonMessageEvent::kType);
	static_cast<ClientRootComponent*> (root.get ())->send (event.record);
	return true;
}
