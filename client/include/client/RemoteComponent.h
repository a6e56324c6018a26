#pragma once
// The components that mirror a device: a UniversalComponent knows the path of
// its parameters relative to the device root and finds a parameter by such a
// path; a RemoteComponent forwards what its parameters report (value changes
// and edit brackets) to the device root above it, found anew on every call.

#include "app/Component.h"
#include "client/IParamRequestHandler.h"

class UniversalComponent: public Component
{
public:
	DECLARE_CLASS (UniversalComponent, Component)

	explicit UniversalComponent (const String& name = String ());
	UniversalComponent (const UniversalComponent& other) = default;
	Object* clone () const override { return new UniversalComponent (*this); }

	/** The names from below the device root (whose name is empty) down to this component, joined by "/". */
	void componentPath (String& path) const;
	/** componentPath, "/" and the parameter's name (no "/" for the root's own parameters). */
	void makeParamPath (String& path, IParameter* parameter) const;
	/** A parameter of this component by name, or of the component a "/"-separated path names ("..": the parent). */
	IParameter* findParameterByPath (const String& path);
};

class RemoteComponent: public UniversalComponent,
					   public IParamRequestHandler
{
public:
	DECLARE_CLASS (RemoteComponent, UniversalComponent)

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	explicit RemoteComponent (const String& name = String ());
	RemoteComponent (const RemoteComponent& other) = default;
	Object* clone () const override { return new RemoteComponent (*this); }

	/** The device root's controller, or null when a component that is not
	    remote (or no parent) stands between this one and the root. */
	virtual IController* getRemoteRoot ();

	// IController
	tresult paramChanged (IParameter* param) override;
	void paramEdit (IParameter* param, bool begin) override;
	// IParamRequestHandler: forwarded to the root
	tresult requestMenu (IParameter* param, const ParamRequest& request) override;
};
