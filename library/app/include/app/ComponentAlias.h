#pragma once
// Components that stand in the tree for objects from plug-ins. The plug-in
// object is not a Component of ours, only something that answers some of the
// component interfaces; the alias takes its name and id and passes the
// component operations on to whichever of those interfaces it answers, each
// asked for at every call, with Component's behaviour as the fallback.
// DeepComponentAlias mirrors the plug-in object's node tree with aliases.

#include "app/Component.h"

struct IAttributeList;

/** What an alias tells of itself: the plug-in object seen through it. */
struct IComponentAlias: IUnknown
{
	/** The plug-in object (no reference added), or null. */
	virtual IUnknown* getPlugInUnknown () = 0;
	/** The context the alias is initialized with. */
	virtual IUnknown* getContext () = 0;

	static constexpr UID kIID {0x3C288D77, 0x4CD1, 0x4481, 0x86, 0x64, 0x7F, 0x42, 0xF6, 0x9B, 0x57, 0xD4};

protected:
	~IComponentAlias () = default;
};

/** Saving and loading through a plain attribute list. */
struct IAttributePersistence: IUnknown
{
	virtual tresult save (IAttributeList& attributes) = 0;
	virtual tresult load (IAttributeList& attributes) = 0;

	static constexpr UID kIID {0x479A1FC0, 0x9F10, 0x4FA0, 0x94, 0xB0, 0x6B, 0x8D, 0x15, 0xD4, 0x87, 0x40};

protected:
	~IAttributePersistence () = default;
};

class ComponentAlias: public Component,
					  public IComponentAlias
{
public:
	DECLARE_CLASS (ComponentAlias, Component)

	explicit ComponentAlias (const String& name = String (), const String& title = String ());
	/** Shares the prototype's plug-in object, with a reference of its own. */
	ComponentAlias (const ComponentAlias& prototype);
	/** The plug-in object goes back through the plug-in manager. */
	~ComponentAlias () override;

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }
	Object* clone () const override { return new ComponentAlias (*this); }

	/** Lets the current object go plainly, then keeps the new one and takes
	    its node name and id (or the class name its description gives). */
	virtual bool setPlugInUnknown (IUnknown* unknown);
	/** Hands the object, with the alias's reference, to the plug-in manager. */
	virtual void releasePlugIn ();
	virtual bool hasPlugIn () const { return plugIn != nullptr; }
	// IComponentAlias
	IUnknown* getPlugInUnknown () override { return plugIn; }
	/** The context for the plug-in object's calls, else the alias's own. */
	IUnknown* getContext () override;

	// Component, passed on to the plug-in object
	tresult initialize (IUnknown* context) override;
	tresult terminate () override;
	bool canTerminate () override;
	IUnknown* lookupService (const CString& id) override;
	int32_t countParameters () override;
	IParameter* getParameterAt (int32_t index) override;
	IParameter* findParameter (const CString& name) override;
	IParameter* getParameterByTag (uint32_t tag) override;
	IUnknown* getObject (const CString& name, UIDRef iid) override;
	IUnknown* createView (const CString& name, const Variant& data, const Rect& bounds) override;
	bool checkCommandCategory (const CommandMsg& command) override;
	bool interpretCommand (const CommandMsg& command) override;
	tresult appendContextMenu (IUnknown* menu) override;
	bool getProperty (Variant& value, const CString& name) override;
	bool load (const Storage& storage) override;
	bool save (const Storage& storage) const override;
	UIDRef getClassUID () const override;
	/** "plugInUnknown" (exactly): the plug-in object's node; else the children. */
	IObjectNode* findChildNode (const String& name) const override;

protected:
	IUnknown* plugIn = nullptr; ///< one reference

	/** The plug-in object's interface, held for one call; empty when none. */
	template<class Interface>
	AutoPtr<Interface> plugInAs () const
	{
		return queryAs<Interface> (plugIn);
	}

private:
	IUnknown* callContext = nullptr; ///< set only while the plug-in object is called
	bool callContextSet = false;
	mutable UID describedClass;
};

class DeepComponentAlias: public ComponentAlias
{
public:
	DECLARE_CLASS (DeepComponentAlias, ComponentAlias)

	explicit DeepComponentAlias (const String& name = String (), const String& title = String ());
	Object* clone () const override { return new DeepComponentAlias (*this); }

	/** A new alias (one reference) for a child node; the node is not looked at. */
	virtual ComponentAlias* createChildAlias (IObjectNode* child);
	/** An alias child for each child node with a plug-in object, depth first. */
	virtual void createChildren ();
	/** The plug-in objects of the alias children go back (one level). */
	virtual void releaseChildPlugIns ();

	/** Then the children when the plug-in object agreed. */
	tresult initialize (IUnknown* context) override;
	tresult terminate () override;
	void removeAll () override;
};

/** The context of the alias that stands for self, when the unknown is such an
    alias (its plug-in object is self); otherwise the unknown itself. */
IUnknown* resolveAliasContext (const Component& self, IUnknown* unknown);
