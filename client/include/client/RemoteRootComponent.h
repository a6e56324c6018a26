#pragma once
// The root of a component tree described by a component package's template:
// it holds the package model it was built from, may report its parameter
// changes to a remote root of its own, keeps the properties that scripts
// and skins set on it, and takes its views from its package's theme.

#include "client/RemoteComponent.h"

class ComponentModel;

class RemoteRootComponent: public RemoteComponent
{
public:
	DECLARE_CLASS (RemoteRootComponent, RemoteComponent)

	/** The remote root is not owned; null finds it through the parents. */
	explicit RemoteRootComponent (IController* remoteRoot = nullptr);
	RemoteRootComponent (const RemoteRootComponent& other) = default;
	~RemoteRootComponent () override;
	Object* clone () const override { return new RemoteRootComponent (*this); }

	void setModel (ComponentModel* newModel);
	ComponentModel* getModel () const { return model; }

	IController* getRemoteRoot () override;
	/** The universal component's properties first, then the stored ones. */
	bool getProperty (Variant& value, const CString& name) override;
	/** The object's properties first; any other name is stored (shared) and
	    "propertyChanged" is signalled. */
	bool setProperty (const CString& name, const Variant& value) override;
	/** The view of the package's theme, else of the component's own style. */
	IUnknown* createView (const CString& name, const Variant& data, const Rect& bounds) override;

private:
	AutoPtr<ComponentModel> model;
	IController* remoteRoot = nullptr;
	Attributes properties;
};
