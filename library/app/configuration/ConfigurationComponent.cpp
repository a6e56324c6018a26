/*
 * Keeps parameters and registry values in step, matching them by a parameter name of the form
 * "section.key". A registry change arrives in notify and is written to the parameter, and a
 * parameter change arrives in paramChanged and is written to the registry. The component observes
 * the registry from construction to destruction, except during its own writes.
 */
#include "app/ConfigurationComponent.h"

#include "core/object/FrameworkIds.h"
#include "core/values/Variant.h"
#include "params/IParameter.h"
#include "storage/Registry.h"

#include <string>

DEFINE_CLASS (ConfigurationComponent, Component, "ConfigurationComponent");

namespace {

MutableCString argumentText (IMessage& message, int32_t index)
{
	if (message.getArgCount () <= index || !message.getArg (index).isString ())
		return MutableCString ();
	String text;
	message.getArg (index).toString (text);
	return MutableCString (text, TextEncoding::kUTF8);
}

} // namespace

ConfigurationComponent::ConfigurationComponent ()
: Component (String ("Configuration"))
{
	Registry::instance ().addObserver (asObserver ());
}

ConfigurationComponent::ConfigurationComponent (const ConfigurationComponent& prototype)
: Component (prototype)
{
	// The copy is an observer in its own right and has to register itself, since its destructor
	// removes it again.
	Registry::instance ().addObserver (asObserver ());
}

ConfigurationComponent::~ConfigurationComponent ()
{
	// The registry may already be gone at this point, hence the null test.
	if (Registry* registry = Registry::peekGlobal ())
		registry->removeObserver (asObserver ());
}

void ConfigurationComponent::notify (ISubject* subject, IMessage& message)
{
	Registry* registry = Registry::peekGlobal ();
	if (registry == nullptr || subject != registry->asSubject () || message.getID () != Registry::kChanged)
		return;
	MutableCString section = argumentText (message, 0);
	MutableCString key = argumentText (message, 1);
	if (section.isEmpty () || key.isEmpty ())
		return;
	std::string name = std::string (section.str ()) + "." + key.str ();
	IParameter* param = findParameter (CString (name.c_str ()));
	if (param == nullptr)
		return;
	// The message only names what changed; the value itself is fetched from the registry.
	Variant value;
	if (registry->getValue (value, section, key))
		param->setValue (value, false);
}

tresult ConfigurationComponent::paramChanged (IParameter* param)
{
	if (param == nullptr)
		return kResultOk;
	std::string name = param->getName ().str ();
	// Splits at the last dot: "Audio.Output.Rate" gives section "Audio.Output" and key "Rate". A
	// section may therefore contain dots, but a key may not. A name without a dot is not stored.
	size_t dot = name.rfind ('.');
	if (dot == std::string::npos)
		return kResultOk;
	std::string section = name.substr (0, dot);
	std::string key = name.substr (dot + 1);
	// Not observing for the own write, so its "changed" does not come back here.
	Registry& registry = Registry::instance ();
	registry.removeObserver (asObserver ());
	registry.setValue (CString (section.c_str ()), CString (key.c_str ()), param->getValue ());
	registry.addObserver (asObserver ());
	return kResultFalse;
}
