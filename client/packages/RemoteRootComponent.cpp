/*
 * Represents a whole component model as one component: it shares the model, stores free properties
 * and may carry a controller of its own. Each request goes to one source first and then to a
 * fallback, for instance from the package's theme to the component's own visual style.
 */
#include "client/RemoteRootComponent.h"
#include "client/ComponentModel.h"

#include "platform/gui/PackageThemes.h"

// Registered without a create function: it is made by the package registry only.
DEFINE_CLASS_RECORD (RemoteRootComponent, RemoteComponent, "RemoteRootComponent", nullptr, nullptr, false);

RemoteRootComponent::RemoteRootComponent (IController* remoteRoot)
: remoteRoot (remoteRoot)
{}

RemoteRootComponent::~RemoteRootComponent () = default;

void RemoteRootComponent::setModel (ComponentModel* newModel)
{
	model = AutoPtr<ComponentModel>::shared (newModel);
}

IController* RemoteRootComponent::getRemoteRoot ()
{
	return remoteRoot ? remoteRoot : RemoteComponent::getRemoteRoot ();
}

bool RemoteRootComponent::getProperty (Variant& value, const CString& name)
{
	// Built-in properties come before stored ones of the same name.
	if (UniversalComponent::getProperty (value, name))
		return true;
	return properties.getAttribute (value, name);
}

bool RemoteRootComponent::setProperty (const CString& name, const Variant& value)
{
	if (Object::setProperty (name, value))
		return true;
	// A name the base class does not accept is stored instead, so setting succeeds for unknown
	// names too, and the change is signalled here.
	properties.setAttribute (name, value, Attributes::kShare);
	signalPropertyChanged (name);
	return true;
}

IUnknown* RemoteRootComponent::createView (const CString& name, const Variant& data, const Rect& bounds)
{
	IVisualStyle* style = nullptr;
	if (model && *model->getPackageId ())
		style = GetPackageTheme (CString (model->getPackageId ()));
	// Once a package theme is found its answer is final, even a null view; the component's own
	// style is not asked then.
	if (style)
		return style->createView (name);
	void* own = nullptr;
	IUnknown* visualStyle = getVisualStyle ();
	if (visualStyle == nullptr || visualStyle->queryInterface (IVisualStyle::kIID, &own) != kResultOk || own == nullptr)
		return nullptr;
	IUnknown* view = static_cast<IVisualStyle*> (own)->createView (name);
	// Gives back the reference that queryInterface added.
	static_cast<IVisualStyle*> (own)->release ();
	return view;
}
