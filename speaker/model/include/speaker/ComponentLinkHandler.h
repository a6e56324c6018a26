#pragma once
// Links the parameters of several components: a change of a linkable
// parameter of a watched member is copied to the parameter of the same tag in
// every other member. One way (the default) only the master members are
// watched; both ways every member is, and a parameter the user is editing is
// not overwritten. Each named block of the members is linked the same way
// by a child handler of that name, down every level.

#include "app/Component.h"

#include <vector>

class ComponentLinkHandler: public Component
{
public:
	DECLARE_CLASS (ComponentLinkHandler, Component)

	explicit ComponentLinkHandler (const String& name = String ());
	~ComponentLinkHandler () override;
	Object* clone () const override { return nullptr; }

	void setBidirectional (bool state) { bidirectional = state; }
	bool isBidirectional () const { return bidirectional; }

	virtual void addMember (Component* component, bool isMaster);
	virtual void removeMember (Component* component);
	/** The master's linkable values to every other member, block by block. */
	void syncFrom (Component* master);
	/** Watches (or stops watching) every linkable parameter of the component. */
	void observeLinkable (Component* component, bool on);

	int32_t countMembers () const { return int32_t (members.size ()); }
	Component* getMember (int32_t index) const { return members[size_t (index)]; }

	void notify (ISubject* subject, IMessage& message) override;

protected:
	bool bidirectional = false;
	std::vector<Component*> members; ///< not counted

	ComponentLinkHandler* childHandler (const String& name, bool create);
};
