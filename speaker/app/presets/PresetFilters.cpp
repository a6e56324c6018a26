/*
 * Two filters that decide by kind and name which components and parameters pass. The speaker
 * filter judges by the names alone, while the developer filter also asks which component owns the
 * parameter. Both refuse a null kind or name and any kind other than "Component" and "Parameter".
 */
#include "speaker/app/PresetFilters.h"

#include "app/Component.h"
#include "params/IController.h"
#include "params/IParameter.h"

#include <cstring>

namespace {

bool equals (const char* name, const char* text)
{
	return std::strcmp (name, text) == 0;
}

bool beginsWith (const char* name, const char* text)
{
	return std::strncmp (name, text, std::strlen (text)) == 0;
}

/** The component that owns the parameter (its controller), or null. */
Component* ownerOf (IUnknown* object)
{
	AutoPtr<IParameter> parameter = queryAs<IParameter> (object);
	if (!parameter)
		return nullptr;
	Object* owner = Object::fromUnknown (parameter->getController ());
	return owner && owner->canCast (Component::classRecord) ? static_cast<Component*> (owner) : nullptr;
}

} // namespace

bool speakerPresetFilter (const char* kind, const char* name, IUnknown*)
{
	if (kind == nullptr || name == nullptr)
		return false;
	if (equals (kind, "Component"))
		return !equals (name, "output");
	// The two strstr tests match anywhere in the name, so "contourname" is refused here; "ctrl_id"
	// must be the whole name.
	if (equals (kind, "Parameter"))
		return std::strstr (name, "amplevel") == nullptr && std::strstr (name, "contour") == nullptr &&
		       !equals (name, "ctrl_id");
	return false;
}

bool developerPresetFilter (const char* kind, const char* name, IUnknown* object)
{
	if (kind == nullptr || name == nullptr)
		return false;
	if (equals (kind, "Component"))
		return true;
	if (!equals (kind, "Parameter"))
		return false;
	// Tested before the owner is looked up, so it passes even for a parameter without one.
	if (equals (name, "contourname"))
		return true;
	Component* owner = ownerOf (object);
	if (owner == nullptr)
		return false;
	MutableCString ownerName (owner->getName (), TextEncoding::kUTF8);
	// This points into ownerName, which must outlive it.
	const char* component = ownerName.str ();
	// A component "ch1" passes "amplevel" but not "mute", and never reaches the last test; "hpf"
	// passes each of its parameters.
	if (beginsWith (component, "ch"))
		return beginsWith (name, "amplevel") || beginsWith (name, "contour");
	return equals (component, "hpf") || equals (component, "xover") || beginsWith (component, "dev");
}
