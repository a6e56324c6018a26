/*
 * Lets a plug-in object take part in a component tree: the alias holds a reference to it, asks it
 * for the interface a call needs, and falls back on Component or a neutral value when it has none.
 * setPlugInUnknown comes first, then initialize and terminate, which pass the call on with the
 * alias as the plug-in's context. The deep alias also mirrors the plug-in's child nodes as aliases
 * of their own. resolveAliasContext leads from an alias back to the context behind it.
 */
#include "app/ComponentAlias.h"

#include "core/factory/ClassDescription.h"
#include "core/values/Variant.h"
#include "platform/system/PlugInManager.h"
#include "storage/Attributes.h"
#include "storage/Storage.h"

DEFINE_CLASS_HIDDEN (ComponentAlias, Component, "ComponentAlias");
DEFINE_CLASS (DeepComponentAlias, ComponentAlias, "DeepComponentAlias");

namespace {

/** Sets the alias's call context for one plug-in call and clears it again. */
class CallContext
{
public:
	CallContext (IUnknown*& slot, bool& isSet, IUnknown* context)
	: slot (slot),
	  isSet (isSet)
	{
		slot = context;
		isSet = true;
	}
	~CallContext ()
	{
		// Scopes do not nest: the slot is cleared, and an earlier context is not brought back.
		slot = nullptr;
		isSet = false;
	}
	// A copy's destructor would clear the context while the call is still running.
	CallContext (const CallContext&) = delete;
	CallContext& operator= (const CallContext&) = delete;

private:
	IUnknown*& slot;
	bool& isSet;
};

const String kPlugInUnknownName ("plugInUnknown");

} // namespace

// ComponentAlias ---------------------------------------------------------------

ComponentAlias::ComponentAlias (const String& name, const String& title)
: Component (name, title)
{}

ComponentAlias::ComponentAlias (const ComponentAlias& prototype)
: Component (prototype),
  IComponentAlias (),
  plugIn (prototype.plugIn)
{
	// The copy shares the plug-in object with its prototype and holds its own reference.
	if (plugIn)
		plugIn->retain ();
}

ComponentAlias::~ComponentAlias ()
{
	releasePlugIn ();
}

tresult ComponentAlias::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Component, IComponentAlias> (this, iid, object);
}

bool ComponentAlias::setPlugInUnknown (IUnknown* unknown)
{
	if (plugIn)
	{
		// The member is cleared before the release, so a call that comes back meanwhile finds no
		// plug-in. Here the object just loses one reference, while releasePlugIn gives it to the
		// plug-in manager.
		IUnknown* old = plugIn;
		plugIn = nullptr;
		old->release ();
	}
	if (unknown == nullptr)
		return true;
	// queryInterface returns the identity pointer with a reference already added; the other branch
	// keeps the pointer as given and retains it. Either way the alias owns one reference.
	void* identity = nullptr;
	if (unknown->queryInterface (IUnknown::kIID, &identity) == kResultOk && identity)
		plugIn = static_cast<IUnknown*> (identity);
	else
	{
		plugIn = unknown;
		plugIn->retain ();
	}
	// An object node supplies both name and UID. For other objects only the name is set, from the
	// class description, if there is one.
	if (AutoPtr<IObjectNode> node = plugInAs<IObjectNode> ())
	{
		setName (node->getName ());
		setUID (node->getUID ());
		return true;
	}
	ClassDescription description;
	if (GetPlugInManager ()->getClassDescription (description, plugIn))
		setName (description.name);
	return true;
}

void ComponentAlias::releasePlugIn ()
{
	if (plugIn == nullptr)
		return;
	IUnknown* released = plugIn;
	plugIn = nullptr;
	GetPlugInManager ()->releaseInstance (released);
}

IUnknown* ComponentAlias::getContext ()
{
	// The flag is separate from the pointer so that a null context passed to initialize also
	// counts as set.
	return callContextSet ? callContext : Component::getContext ();
}

tresult ComponentAlias::initialize (IUnknown* context)
{
	if (AutoPtr<IComponent> component = plugInAs<IComponent> ())
	{
		tresult result;
		{
			// The plug-in gets the alias as its context and may ask it for the real one at once.
			// Component::initialize has not run yet, so getContext answers from the scope, which
			// ends before the result is looked at.
			CallContext scope (callContext, callContextSet, context);
			result = component->initialize (asObject ());
		}
		if (result != kResultOk)
		{
			// The plug-in's failure is passed on, and the alias is not initialized itself.
			Component::terminate ();
			return result;
		}
	}
	return Component::initialize (context);
}

tresult ComponentAlias::terminate ()
{
	// The context is fetched and held before Component::terminate, so that the plug-in can still
	// reach it through getContext in its own terminate.
	AutoPtr<IUnknown> previous = AutoPtr<IUnknown>::shared (Component::getContext ());
	tresult result = Component::terminate ();
	if (AutoPtr<IComponent> component = plugInAs<IComponent> ())
	{
		CallContext scope (callContext, callContextSet, previous);
		// The plug-in's result replaces that of Component::terminate.
		result = component->terminate ();
	}
	return result;
}

bool ComponentAlias::canTerminate ()
{
	AutoPtr<IComponent> component = plugInAs<IComponent> ();
	return component ? component->canTerminate () : true;
}

IUnknown* ComponentAlias::lookupService (const CString& id)
{
	AutoPtr<IServiceLookup> lookup = plugInAs<IServiceLookup> ();
	return lookup ? lookup->lookupService (id) : nullptr;
}

int32_t ComponentAlias::countParameters ()
{
	AutoPtr<IParameterSource> source = plugInAs<IParameterSource> ();
	return source ? source->countParameters () : 0;
}

IParameter* ComponentAlias::getParameterAt (int32_t index)
{
	AutoPtr<IParameterSource> source = plugInAs<IParameterSource> ();
	return source ? source->getParameterAt (index) : nullptr;
}

IParameter* ComponentAlias::findParameter (const CString& name)
{
	AutoPtr<IParameterSource> source = plugInAs<IParameterSource> ();
	return source ? source->findParameter (name) : nullptr;
}

IParameter* ComponentAlias::getParameterByTag (uint32_t tag)
{
	AutoPtr<IParameterSource> source = plugInAs<IParameterSource> ();
	return source ? source->getParameterByTag (tag) : nullptr;
}

IUnknown* ComponentAlias::getObject (const CString& name, UIDRef iid)
{
	// The plug-in's answer is final here, even when null. getProperty differs: it goes on to
	// Component when the plug-in does not know the name.
	if (AutoPtr<IParameterSource> source = plugInAs<IParameterSource> ())
		return source->getObject (name, iid);
	return Component::getObject (name, iid);
}

IUnknown* ComponentAlias::createView (const CString& name, const Variant& data, const Rect& bounds)
{
	AutoPtr<IViewFactory> factory = plugInAs<IViewFactory> ();
	return factory ? factory->createView (name, data, bounds) : nullptr;
}

bool ComponentAlias::checkCommandCategory (const CommandMsg& command)
{
	if (AutoPtr<ICommandHandler> handler = plugInAs<ICommandHandler> ())
		return handler->checkCommandCategory (command);
	return Component::checkCommandCategory (command);
}

bool ComponentAlias::interpretCommand (const CommandMsg& command)
{
	if (AutoPtr<ICommandHandler> handler = plugInAs<ICommandHandler> ())
		return handler->interpretCommand (command);
	return Component::interpretCommand (command);
}

tresult ComponentAlias::appendContextMenu (IUnknown* menu)
{
	if (AutoPtr<IContextMenuHandler> handler = plugInAs<IContextMenuHandler> ())
		return handler->appendContextMenu (menu);
	return Component::appendContextMenu (menu);
}

bool ComponentAlias::getProperty (Variant& value, const CString& name)
{
	if (AutoPtr<IObject> object = plugInAs<IObject> ())
		if (object->getProperty (value, name))
			return true;
	return Component::getProperty (value, name);
}

bool ComponentAlias::load (const Storage& storage)
{
	AutoPtr<IAttributePersistence> persistence = plugInAs<IAttributePersistence> ();
	// A plug-in without persistence has nothing to load, which counts as success; save does the
	// same.
	if (!persistence)
		return true;
	return persistence->load (static_cast<IAttributeList&> (storage.getAttributes ())) == kResultOk;
}

bool ComponentAlias::save (const Storage& storage) const
{
	AutoPtr<IAttributePersistence> persistence = plugInAs<IAttributePersistence> ();
	if (!persistence)
		return true;
	return persistence->save (static_cast<IAttributeList&> (storage.getAttributes ())) == kResultOk;
}

UIDRef ComponentAlias::getClassUID () const
{
	ClassDescription description;
	if (plugIn && GetPlugInManager ()->getClassDescription (description, plugIn))
	{
		// The UID is copied into a member because description ends with this call. The next call
		// overwrites it.
		describedClass = description.classUID;
		return describedClass;
	}
	return Component::getClassUID ();
}

IObjectNode* ComponentAlias::findChildNode (const String& name) const
{
	if (name == kPlugInUnknownName)
	{
		// No reference kept: the alias holds the plug-in object.
		AutoPtr<IObjectNode> node = plugInAs<IObjectNode> ();
		// The pointer is good only while the alias keeps this plug-in, and the caller must not
		// release it.
		return node.get ();
	}
	return Component::findChildNode (name);
}

// DeepComponentAlias -------------------------------------------------------------

DeepComponentAlias::DeepComponentAlias (const String& name, const String& title)
: ComponentAlias (name, title)
{}

ComponentAlias* DeepComponentAlias::createChildAlias (IObjectNode*)
{
	// Made without a name: setPlugInUnknown fills it in from the child.
	return new DeepComponentAlias;
}

tresult DeepComponentAlias::initialize (IUnknown* context)
{
	tresult result = ComponentAlias::initialize (context);
	// Runs after the plug-in's own initialize, so children that it makes there are found too.
	if (result == kResultOk)
		createChildren ();
	return result;
}

void DeepComponentAlias::createChildren ()
{
	AutoPtr<IObjectNode> node = plugInAs<IObjectNode> ();
	if (!node)
		return;
	for (int32_t i = 0; i < node->countChildren (); i++)
	{
		IObjectNode* child = node->getChild (i);
		if (child == nullptr)
			continue;
		ComponentAlias* alias = createChildAlias (child);
		if (alias == nullptr)
			continue;
		alias->setPlugInUnknown (child);
		if (!alias->hasPlugIn ())
		{
			alias->release ();
			continue;
		}
		// Descends directly, without calling initialize on the child alias. An override of
		// createChildAlias that returns a plain ComponentAlias ends the descent there.
		if (auto* deep = unknownCast<DeepComponentAlias> (alias->asUnknown ()))
			deep->createChildren ();
		// On success the tree takes over the reference from createChildAlias; otherwise it is
		// given back here.
		if (!addComponent (alias))
			alias->release ();
	}
}

void DeepComponentAlias::releaseChildPlugIns ()
{
	// Covers the direct children. A second run does no harm, as releasePlugIn returns at once when
	// the plug-in is gone.
	for (int32_t i = 0; i < countChildren (); i++)
		if (auto* alias = unknownCast<ComponentAlias> (static_cast<IUnknown*> (getChild (i))))
			alias->releasePlugIn ();
}

tresult DeepComponentAlias::terminate ()
{
	// The children's objects came from this plug-in, so they are let go before it terminates.
	releaseChildPlugIns ();
	return ComponentAlias::terminate ();
}

void DeepComponentAlias::removeAll ()
{
	releaseChildPlugIns ();
	ComponentAlias::removeAll ();
}

// Seeing through an alias -------------------------------------------------------

IUnknown* resolveAliasContext (const Component& self, IUnknown* unknown)
{
	AutoPtr<IComponentAlias> alias = queryAs<IComponentAlias> (unknown);
	// Compares objects, not interface pointers, which can differ for one object. If alias A was
	// initialized with context H and self is A's plug-in, then A resolves to H; an alias of
	// another object comes back unchanged.
	if (alias && Object::fromUnknown (alias->getPlugInUnknown ()) == &self)
		return alias->getContext ();
	return unknown;
}
