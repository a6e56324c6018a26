/*
 * Implements a tree of named components that finds, resets, loads and saves its parameters, and a
 * remote layer that forwards requests to a root. Paths come from walking up the parents and are
 * resolved again by splitting at the last slash. Idle calls follow a cached list of the children
 * with work, which changes to the children mark stale up through the parents. RemoteComponent asks
 * getRemoteRoot for its target; here that only climbs, so a root is found only where a class
 * further up overrides it.
 */
#include "client/RemoteComponent.h"
#include "client/ComponentModel.h"
#include "client/UniversalComponentBuilder.h"

#include "core/object/FrameworkIds.h"
#include "core/object/Message.h"
#include "params/IParameter.h"
#include "storage/Attributes.h"
#include "storage/Storage.h"

#include <cstring>

DEFINE_CLASS (UniversalComponent, Component, "UniversalComponent");
DEFINE_CLASS (RemoteComponent, UniversalComponent, "RemoteComponent");

UniversalComponent::UniversalComponent (const String& name)
: Component (name)
{}

// Derived parts are already destroyed when this signal goes out, so a receiver can rely only on
// what UniversalComponent and its bases still hold.
UniversalComponent::~UniversalComponent ()
{
	AutoPtr<Message> destroyed (new Message (FrameworkIds::kDestroyed));
	Object::signal (*destroyed);
}

// Builds the path from the back: "Ch1" first, then "Line/Ch1". The first unnamed node ends the
// walk, and neither it nor its ancestors appear in the result.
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

// For an unnamed component the result is the bare parameter name without a slash, the form
// findParameterByPath looks up in its own list.
void UniversalComponent::makeParamPath (String& path, IParameter* parameter) const
{
	componentPath (path);
	if (!path.isEmpty ())
		path.append (String ("/"));
	path.append (String (TextEncoding::kASCII, parameter->getName ().str ()));
}

// For "Line/Ch1/volume" the component "Line/Ch1" is looked up from here and then asked for
// "volume". Returns null when the node is missing or is not a UniversalComponent.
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

// An identifier set on the instance takes precedence; a null one falls back to that of the base
// class.
UIDRef UniversalComponent::getClassUID () const
{
	return classUID.isNull () ? Component::getClassUID () : classUID;
}

bool UniversalComponent::getProperty (Variant& value, const CString& name)
{
	if (name == "classUID")
	{
		String text;
		getClassUID ().toString (text);
		value = Variant (text.getObject (), true);
		return true;
	}
	return Component::getProperty (value, name);
}

// The returned pointer refers to the buffer's contents, so the buffer must outlive its use.
const char* UniversalComponent::nameText (MutableCString& buffer) const
{
	buffer = MutableCString (getName (), TextEncoding::kASCII);
	return buffer.str ();
}

// Null means that no filter applies, and load and save then handle every storable parameter. The
// result is borrowed: callers must not release it.
IStateFilter* UniversalComponent::filterOf (const Storage& storage)
{
	Object* object = storage.getContextObject ("filter");
	void* filter = nullptr;
	if (object == nullptr || object->queryInterface (IStateFilter::kIID, &filter) != kResultOk || filter == nullptr)
		return nullptr;
	// The storage's context keeps the filter alive.
	static_cast<IStateFilter*> (filter)->release ();
	return static_cast<IStateFilter*> (filter);
}

// Only the children in the cached list are visited. Each entry keeps its index because a child's
// idle call may change the children and make the list stale: if entry 1 does so, the pass goes on
// at index 2 over the current children, whether or not they have idle work.
void UniversalComponent::onIdle ()
{
	if (!idleList.valid)
		subtreeHasIdleWork ();
	for (size_t i = 0; i < idleList.children.size (); i++)
	{
		int32_t index = idleList.children[i].index;
		idleList.children[i].component->onIdle ();
		if (idleList.valid)
			continue;
		// The children changed during the pass: the rest of it goes by index
		// over the children as they are now.
		for (index++; index < countChildren (); index++)
		{
			Object* child = getChildren ()->at (index);
			if (child && child->canCast (UniversalComponent::classRecord))
				static_cast<UniversalComponent*> (child)->onIdle ();
		}
		return;
	}
}

// The result is cached, including this component's own hasIdleWork, so a later change of that
// answer shows only after idleListChanged. The loop does not stop at the first child with work:
// the list needs all of them, and asking each child also brings its own list up to date.
bool UniversalComponent::subtreeHasIdleWork ()
{
	if (idleList.valid)
		return idleList.subtreeWork;
	idleList.children.clear ();
	if (ObjectArray* children = countChildren () > 0 ? getChildren () : nullptr)
		for (int32_t index = 0; index < children->count (); index++)
		{
			Object* child = children->at (index);
			if (child && child->canCast (UniversalComponent::classRecord))
			{
				auto* component = static_cast<UniversalComponent*> (child);
				if (component->subtreeHasIdleWork ())
					idleList.children.push_back ({component, index});
			}
		}
	idleList.subtreeWork = hasIdleWork () || !idleList.children.empty ();
	idleList.valid = true;
	return idleList.subtreeWork;
}

void UniversalComponent::idleListChanged ()
{
	// A component whose list is stale has ancestors whose lists are stale too:
	// each rebuild asks the children first.
	for (IObjectNode* node = this; node;)
	{
		Object* object = Object::fromUnknown (node);
		if (object == nullptr || !object->canCast (UniversalComponent::classRecord))
			break;
		auto* component = static_cast<UniversalComponent*> (object);
		// The starting component is exempt from this stop, so the walk still checks its parent
		// when its own list was already stale.
		if (!component->idleList.valid && component != this)
			break;
		component->idleList.valid = false;
		node = component->getParent ();
	}
}

bool UniversalComponent::addChild (ObjectNode* node)
{
	// The list is marked stale after the base call, so one rebuilt while that call was running is
	// dropped too. This also happens when the child was refused, at the cost of one rebuild.
	bool added = Component::addChild (node);
	idleListChanged ();
	return added;
}

bool UniversalComponent::insertChild (int32_t index, ObjectNode* node)
{
	bool inserted = Component::insertChild (index, node);
	idleListChanged ();
	return inserted;
}

bool UniversalComponent::removeChild (ObjectNode* node)
{
	// A list left valid here would still name the removed child, and the indexes after it would be
	// off: with child 0 gone, the one stored at index 2 sits at index 1.
	bool removed = Component::removeChild (node);
	idleListChanged ();
	return removed;
}

void UniversalComponent::removeAll ()
{
	Component::removeAll ();
	idleListChanged ();
}

void UniversalComponent::restoreDefaults (bool update, bool recurse, IStateFilter* filter)
{
	MutableCString name;
	// Refusing the component leaves its whole subtree alone, not just its own parameters.
	if (filter && !filter->acceptReset ("Component", nameText (name), static_cast<IObject*> (this)))
		return;
	for (int32_t i = 0; i < countParameters (); i++)
	{
		IParameter* param = getParameterAt (i);
		if (!param->hasFlag (IParameter::kStorable))
			continue;
		if (filter && !filter->acceptReset ("Parameter", param->getName ().str (), param))
			continue;
		param->setValue (param->getDefault (), update);
	}
	if (!recurse)
		return;
	for (int32_t i = 0; i < countChildren (); i++)
	{
		Object* child = Object::fromUnknown (getChild (i));
		if (child && child->canCast (UniversalComponent::classRecord))
			static_cast<UniversalComponent*> (child)->restoreDefaults (update, true, filter);
	}
}

// Restores the storable parameters and then the children. A component the filter refuses counts as
// loaded, so skipping it does not look like a failure to the caller.
bool UniversalComponent::load (const Storage& storage)
{
	IStateFilter* filter = filterOf (storage);
	MutableCString name;
	if (filter && !filter->acceptLoad ("Component", nameText (name), static_cast<IObject*> (this)))
		return true;
	const Attributes& attributes = storage.getAttributes ();
	for (int32_t i = 0; i < countParameters (); i++)
	{
		IParameter* param = getParameterAt (i);
		if (!param->hasFlag (IParameter::kStorable))
			continue;
		if (filter && !filter->acceptLoad ("Parameter", param->getName ().str (), param))
			continue;
		// A whole state resets what it lacks; settings carried through a
		// filter (from another speaker, another model) leave it as it is.
		if (!ParamContainer::restoreParam (attributes, param, true) && filter == nullptr)
			param->setValue (param->getDefault (), true);
	}
	if (filter == nullptr)
		return restoreChildParams (storage, false);
	// With a filter, only children that have a stored list under their name are loaded; the others
	// keep their state. Their results are not passed on.
	for (int32_t i = 0; i < countChildren (); i++)
	{
		auto* child = unknownCast<Component> (getChild (i));
		if (child == nullptr)
			continue;
		Variant stored;
		attributes.getAttribute (stored, MutableCString (child->getName (), TextEncoding::kUTF8));
		if (auto* list = unknownCast<Attributes> (stored.getObject ()))
			child->load (Storage (*list, storage.getArchive ()));
	}
	return true;
}

// Writes into the storage's attributes what load reads back, with the filter asked first for the
// component and then for each storable parameter. A refused component writes nothing and still
// returns true.
bool UniversalComponent::save (const Storage& storage) const
{
	auto& self = const_cast<UniversalComponent&> (*this);
	IStateFilter* filter = filterOf (storage);
	MutableCString name;
	if (filter && !filter->acceptSave ("Component", nameText (name), static_cast<IObject*> (&self)))
		return true;
	Attributes& attributes = storage.getAttributes ();
	// The class identifier is stored only for a mutable component that has one; others carry no
	// "__classid" entry.
	if ((getFlags () & kMutable) != 0 && !getClassUID ().isNull ())
	{
		char text[40];
		getClassUID ().toText (text, sizeof (text));
		attributes.setCString ("__classid", text);
	}
	for (int32_t i = 0; i < self.countParameters (); i++)
	{
		IParameter* param = self.getParameterAt (i);
		if (!param->hasFlag (IParameter::kStorable))
			continue;
		if (filter && !filter->acceptSave ("Parameter", param->getName ().str (), param))
			continue;
		ParamContainer::storeParam (attributes, param);
	}
	return storeChildParams (storage, false);
}

// Definition from the device description ----------------------------------------

IParameter* UniversalComponent::createParameterFromModel (ParamElement& element, ComponentModel& model)
{
	IParameter* parameter = UniversalComponentBuilder::createParameter (element, model);
	if (parameter == nullptr)
		return nullptr;
	// The list takes over the reference.
	getParams ().add (parameter, uint32_t (element.paramListIndex ()));
	// The title is kept in the definition under the parameter's name, so getDefinitionText with
	// that name returns it. An element without a name adds no entry, and the text then comes back
	// empty.
	if (!element.name.isEmpty ())
	{
		String title (TextEncoding::kUTF8, element.name.str ());
		definition.setAttribute (parameter->getName (), Variant (title.getObject (), true));
	}
	// The list owns the parameter by now, so the caller gets a borrowed pointer.
	return parameter;
}

// Joins the titles from the outermost component down to this one. A component without a title is
// skipped and the walk goes on, while one without a name ends it: "Line" above an untitled group
// above "EQ" gives "Line - EQ" with the separator " - ".
void UniversalComponent::titlePath (String& text, const String& separator) const
{
	text = String ();
	for (const IObjectNode* node = this; node; node = node->getParent ())
	{
		Object* object = Object::fromUnknown (const_cast<IObjectNode*> (node));
		auto* component =
			object && object->canCast (Component::classRecord) ? static_cast<Component*> (object) : nullptr;
		if (component == nullptr || component->getName ().isEmpty ())
			break;
		if (!component->hasTitle ())
			continue;
		String joined (component->getTitle ());
		if (!text.isEmpty ())
		{
			joined.append (separator);
			joined.append (text);
		}
		text = joined;
	}
}

void UniversalComponent::getDefinitionText (String& text, const CString& key) const
{
	text = String ();
	Variant value;
	if (definition.getAttribute (value, key))
		value.toString (text);
}

RemoteComponent::RemoteComponent (const String& name)
: UniversalComponent (name)
{}

// Every ancestor on the way must be a RemoteComponent; a parent of another class breaks the chain
// and gives null.
IController* RemoteComponent::getRemoteRoot ()
{
	Object* parent = Object::fromUnknown (getParent ());
	if (parent == nullptr || !parent->canCast (RemoteComponent::classRecord))
		return nullptr;
	return static_cast<RemoteComponent*> (parent)->getRemoteRoot ();
}

// Comparing the root with this object matters where getRemoteRoot returns the object itself:
// forwarding would then call the same method again without end. Without a root the change is
// dropped and still reported as kResultOk.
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

// Each interface answered here is handed out with an added reference, which the caller has to
// release.
tresult RemoteComponent::queryInterface (UIDRef iid, void** object)
{
	if (iid == IParamRequestHandler::kIID)
	{
		*object = static_cast<IParamRequestHandler*> (this);
		retain ();
		return kResultOk;
	}
	if (iid == IParamResolver::kIID)
	{
		*object = static_cast<IParamResolver*> (this);
		retain ();
		return kResultOk;
	}
	return UniversalComponent::queryInterface (iid, object);
}

// Unlike paramChanged, this reports kResultFalse when no root or no handler is reached, so the
// caller can tell that nobody took the request.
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
	// The reference from queryInterface is given back on both ways through, also when the handler
	// was this object and the request was not forwarded.
	static_cast<IParamRequestHandler*> (handler)->release ();
	return result;
}

// Services and parameter resolving ---------------------------------------------------------------

IUnknown* RemoteComponent::queryService (const CString& id)
{
	IController* root = getRemoteRoot ();
	if (root == nullptr || root == static_cast<IController*> (this))
		return nullptr;
	AutoPtr<IServiceLookup> lookup = queryAs<IServiceLookup> (root);
	// The lookup can lead back to this object even though the root pointer differed, so the
	// interface is compared as well.
	if (!lookup || lookup.get () == static_cast<IServiceLookup*> (this))
		return nullptr;
	return lookup->lookupService (id);
}

// Passes the question to the root's resolver; 0 is the answer when there is no root or it offers
// no resolver.
int64_t RemoteComponent::resolveParameter (IParameter* param)
{
	IController* root = getRemoteRoot ();
	if (root == nullptr || root == static_cast<IController*> (this))
		return 0;
	AutoPtr<IParamResolver> resolver = queryAs<IParamResolver> (root);
	if (!resolver || resolver.get () == static_cast<IParamResolver*> (this))
		return 0;
	return resolver->resolveParam (param);
}
