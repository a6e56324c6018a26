#include "client/RemoteComponent.h"

#include "params/IParameter.h"

#include <cstring>

DEFINE_CLASS (UniversalComponent, Component, "UniversalComponent");
DEFINE_CLASS (RemoteComponent, UniversalComponent, "RemoteComponent");

UniversalComponent::UniversalComponent (const String& name)
: Component (name)
{}

void UniversalComponent::componentPath (String& path) const
{
	path = String ();
	for (const IObjectNode* node = this; node; node = node->getParent ())
	{
		const String& name = node->getName ();
		if (name.isEmpty ())
			break;
		String joined (name);
		if (!path.isEmpty ())
		{
			joined.append (String ("/"));
			joined.append (path);
		}
		path = joined;
	}
}

void UniversalComponent::makeParamPath (String& path, IParameter* parameter) const
{
	componentPath (path);
	if (!path.isEmpty ())
		path.append (String ("/"));
	path.append (String (TextEncoding::kASCII, parameter->getName ().str ()));
}

IParameter* UniversalComponent::findParameterByPath (const String& path)
{
	MutableCString text (path, TextEncoding::kUTF8);
	const char* slash = std::strrchr (text.str (), '/');
	if (slash == nullptr)
		return getParams ().lookup (text);
	MutableCString name (slash + 1);
	String componentPart (TextEncoding::kUTF8, MutableCString (text, 0, int32_t (slash - text.str ())).str ());
	Object* node = Object::fromUnknown (lookupPath (componentPart));
	if (node == nullptr || !node->canCast (UniversalComponent::classRecord))
		return nullptr;
	return static_cast<UniversalComponent*> (node)->findParameter (name);
}

RemoteComponent::RemoteComponent (const String& name)
: UniversalComponent (name)
{}

IController* RemoteComponent::getRemoteRoot ()
{
	Object* parent = Object::fromUnknown (getParent ());
	if (parent == nullptr || !parent->canCast (RemoteComponent::classRecord))
		return nullptr;
	return static_cast<RemoteComponent*> (parent)->getRemoteRoot ();
}

tresult RemoteComponent::paramChanged (IParameter* param)
{
	IController* root = getRemoteRoot ();
	if (root && root != static_cast<IController*> (this))
		root->paramChanged (param);
	return kResultOk;
}

void RemoteComponent::paramEdit (IParameter* param, bool begin)
{
	IController* root = getRemoteRoot ();
	if (root && root != static_cast<IController*> (this))
		root->paramEdit (param, begin);
}

tresult RemoteComponent::queryInterface (UIDRef iid, void** object)
{
	if (iid == IParamRequestHandler::kIID)
	{
		*object = static_cast<IParamRequestHandler*> (this);
		retain ();
		return kResultOk;
	}
	return UniversalComponent::queryInterface (iid, object);
}

tresult RemoteComponent::requestMenu (IParameter* param, const ParamRequest& request)
{
	IController* root = getRemoteRoot ();
	if (root == nullptr || root == static_cast<IController*> (this))
		return kResultFalse;
	void* handler = nullptr;
	if (root->queryInterface (IParamRequestHandler::kIID, &handler) != kResultOk || handler == nullptr)
		return kResultFalse;
	tresult result = kResultFalse;
	if (handler != static_cast<IParamRequestHandler*> (this))
		result = static_cast<IParamRequestHandler*> (handler)->requestMenu (param, request);
	static_cast<IParamRequestHandler*> (handler)->release ();
	return result;
}
