/*
 * Keeps the linkable parameters of several member components equal, matched by tag. Adding a
 * member builds a tree of handlers that mirrors its named child components, so each handler serves
 * one level and passes joins, removals and syncs down by child name. A change heard from an
 * observed parameter is written to the other members. With one-way linking only the master's
 * parameters are observed, so a change made at another member stays there. Members are plain
 * pointers and must leave the list before they die, which their "destroyed" message brings about.
 */
#include "speaker/ComponentLinkHandler.h"

#include "client/RemoteComponent.h"
#include "core/object/FrameworkIds.h"
#include "core/object/IMessage.h"
#include "params/IParameter.h"

#include <algorithm>

DEFINE_CLASS (ComponentLinkHandler, Component, "ComponentLinkHandler");

namespace {

/** The named child components of a component that hold device parameters:
    universal components. Anything else hung below a member (a link handler
    of its own channels) is not linked; it may go at any time. */
template<class Visit>
void forEachNamedChild (Component* component, Visit visit)
{
	for (int32_t i = 0; i < component->countChildren (); i++)
	{
		Object* object = Object::fromUnknown (component->getChild (i));
		if (object == nullptr || !object->canCast (UniversalComponent::classRecord))
			continue;
		auto* child = static_cast<Component*> (object);
		if (!child->getName ().isEmpty ())
			visit (child);
	}
}

IParameter* paramOf (ISubject* subject)
{
	IParameter* param = nullptr;
	if (subject == nullptr ||
	    subject->queryInterface (IParameter::kIID, reinterpret_cast<void**> (&param)) != kResultOk)
		return nullptr;
	// The reference gained by the query is given up at once, so the pointer returned is borrowed
	// and good only while the subject lives.
	param->release ();
	return param;
}

} // namespace

ComponentLinkHandler::ComponentLinkHandler (const String& name)
: Component (name)
{}

ComponentLinkHandler::~ComponentLinkHandler ()
{
	// Members still linked stop being watched.
	std::vector<Component*> remaining = members;
	// Walks a copy, because each removal erases from members.
	for (Component* member : remaining)
		ComponentLinkHandler::removeMember (member);
}

// Null also when the name is taken by a child that is no link handler; that branch then stays
// unlinked. A new handler takes over the direction flag as it stands at its creation.
ComponentLinkHandler* ComponentLinkHandler::childHandler (const String& name, bool create)
{
	if (ObjectNode* node = findChild (name))
		return node->canCast (ComponentLinkHandler::classRecord) ? static_cast<ComponentLinkHandler*> (node) : nullptr;
	if (!create)
		return nullptr;
	auto* handler = new ComponentLinkHandler (name);
	handler->setBidirectional (bidirectional);
	if (!addComponent (handler))
	{
		// The parent did not take the handler in, so the reference from its creation is still held
		// here and has to go.
		handler->release ();
		return nullptr;
	}
	return handler;
}

void ComponentLinkHandler::observeLinkable (Component* component, bool on)
{
	ParamContainer& params = component->getParams ();
	for (int32_t i = 0; i < params.count (); i++)
	{
		IParameter* param = params.at (i);
		if (param == nullptr || !param->hasFlag (IParameter::kLinkable))
			continue;
		if (on)
			addObserverTo (param, asObserver ());
		else
			removeObserverFrom (param, asObserver ());
	}
}

void ComponentLinkHandler::addMember (Component* component, bool isMaster)
{
	if (component == nullptr)
		return;
	members.push_back (component);
	// Members are not counted: one that is destroyed leaves on its "destroyed".
	addObserverTo (component->asUnknown (), asObserver ());
	if (bidirectional || isMaster)
		observeLinkable (component, true);
	forEachNamedChild (component, [&] (Component* child) {
		if (ComponentLinkHandler* handler = childHandler (child->getName (), true))
			handler->addMember (child, isMaster);
	});
}

void ComponentLinkHandler::removeMember (Component* component)
{
	auto found = std::find (members.begin (), members.end (), component);
	if (found == members.end ())
		return;
	members.erase (found);
	// A component can be listed more than once; its "destroyed" message is needed until the last
	// entry has gone.
	if (std::find (members.begin (), members.end (), component) == members.end ())
		removeObserverFrom (component->asUnknown (), asObserver ());
	observeLinkable (component, false);
	forEachNamedChild (component, [&] (Component* child) {
		if (ComponentLinkHandler* handler = childHandler (child->getName (), false))
			handler->removeMember (child);
	});
}

// Does nothing unless the master is a member itself. Values go by tag, so a member without a
// parameter of that tag is passed over and keeps its other values.
void ComponentLinkHandler::syncFrom (Component* master)
{
	if (std::find (members.begin (), members.end (), master) == members.end ())
		return;
	ParamContainer& params = master->getParams ();
	for (Component* member : members)
	{
		if (member == master)
			continue;
		for (int32_t i = 0; i < params.count (); i++)
		{
			IParameter* param = params.at (i);
			if (param == nullptr || !param->hasFlag (IParameter::kLinkable))
				continue;
			if (IParameter* copy = member->getParameterByTag (param->getTag ()))
				copy->takeValue (param, true);
		}
	}
	// A lone master has nobody to copy to, on this level or below.
	if (members.size () < 2)
		return;
	forEachNamedChild (master, [&] (Component* child) {
		if (ComponentLinkHandler* handler = childHandler (child->getName (), false))
			handler->syncFrom (child);
	});
}

void ComponentLinkHandler::notify (ISubject* subject, IMessage& message)
{
	if (message.getID () == FrameworkIds::kDestroyed)
	{
		for (Component* member : members)
			if (member->asSubject () == subject)
			{
				// A virtual call: in a derived handler its own removeMember runs, with whatever it
				// refreshes.
				removeMember (member);
				// The removal has erased from members, so the loop's iterators must not be used
				// again.
				break;
			}
	}
	else if (message.getID () == "changed")
		if (IParameter* param = paramOf (subject))
		{
			uint32_t tag = param->getTag ();
			for (Component* member : members)
			{
				IParameter* copy = member->getParameterByTag (tag);
				if (copy == nullptr || copy == param)
					continue;
				// Both ways, a value the user is dragging keeps its place.
				if (bidirectional && copy->hasFlag (IParameter::kClientEdit))
					continue;
				copy->takeValue (param, true);
			}
		}
	Component::notify (subject, message);
}
