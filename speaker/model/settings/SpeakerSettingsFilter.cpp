/*
 * Decides by kind and name which parts of a speaker's state a settings copy takes along. One
 * function answers for load, save and reset alike, so the three cannot drift apart. A second,
 * narrower filter lets through just the equalizer types among the parameters on load.
 */
#include "speaker/settings/SpeakerSettingsFilter.h"

#include <cstring>

DEFINE_CLASS_HIDDEN (SpeakerSettingsFilter, Object, "SpeakerSettingsFilter");
DEFINE_CLASS_HIDDEN (EqTypeFilter, Object, "EqTypeFilter");

namespace {

bool equals (const char* name, const char* text)
{
	return std::strcmp (name, text) == 0;
}

bool beginsWith (const char* name, const char* text)
{
	return std::strncmp (name, text, std::strlen (text)) == 0;
}

} // namespace

bool speakerSettingsCopyFilter (const char* kind, const char* name)
{
	if (kind == nullptr || name == nullptr)
		return false;
	if (equals (kind, "Component"))
	{
		// These names are refused only as a whole, while "dev" and "firmware" below refuse
		// whatever begins with them.
		for (const char* blocked : {"groupeq", "multilimiter", "xover", "output"})
			if (equals (name, blocked))
				return false;
		return !beginsWith (name, "dev") && !beginsWith (name, "firmware");
	}
	if (equals (kind, "Parameter"))
	{
		// Must come before the prefix loop, which would refuse "contour" as its own prefix;
		// "contour1" is still refused there.
		if (equals (name, "contour"))
			return true;
		for (const char* prefix : {"contour", "amplevel", "linkCh"})
			if (beginsWith (name, prefix))
				return false;
		for (const char* blocked : {"ctrl_id", "presetloading", "nickname", "name", "grill_led_on"})
			if (equals (name, blocked))
				return false;
		return true;
	}
	return false;
}

bool eqTypeFilter (const char* kind, const char* name)
{
	// Everything that is not a parameter passes, a null kind included, so the components around
	// the parameters are not cut off.
	if (kind == nullptr || !equals (kind, "Parameter"))
		return true;
	return name != nullptr && beginsWith (name, "eqtype");
}

tresult SpeakerSettingsFilter::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Object, IStateFilter> (this, iid, object);
}

bool SpeakerSettingsFilter::acceptLoad (const char* kind, const char* name, IUnknown*)
{
	return speakerSettingsCopyFilter (kind, name);
}

bool SpeakerSettingsFilter::acceptSave (const char* kind, const char* name, IUnknown*)
{
	return speakerSettingsCopyFilter (kind, name);
}

bool SpeakerSettingsFilter::acceptReset (const char* kind, const char* name, IUnknown*)
{
	return speakerSettingsCopyFilter (kind, name);
}

tresult EqTypeFilter::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Object, IStateFilter> (this, iid, object);
}

bool EqTypeFilter::acceptLoad (const char* kind, const char* name, IUnknown*)
{
	return eqTypeFilter (kind, name);
}
