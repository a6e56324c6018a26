#pragma once
// The filters that decide what of a speaker component's state a preset
// holds. The component's state writer and reader find the filter in the
// archive's context under "filter" and ask it child by child and parameter
// by parameter; each filter answers loading, saving and resetting with its
// one rule. All comparisons are byte-wise and case-sensitive.

#include "client/RemoteComponent.h"
#include "core/object/Object.h"

/** Speaker and group presets: every child but "output"; every parameter
    whose name holds neither "amplevel" nor "contour" and is not "ctrl_id". */
bool speakerPresetFilter (const char* kind, const char* name, IUnknown* object);

/** Developer presets: every child; "contourname" always; in components
    whose names begin with "ch" only the parameters beginning with
    "amplevel" or "contour"; else every parameter of "hpf", "xover" and the
    components beginning with "dev". A parameter without an owning
    component takes no part. */
bool developerPresetFilter (const char* kind, const char* name, IUnknown* object);

template<bool (*rule) (const char*, const char*, IUnknown*)>
class PresetFilter: public Object,
					public IStateFilter
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<Object, IStateFilter> (this, iid, object);
	}
	DELEGATE_REFCOUNT (Object)

	bool acceptLoad (const char* kind, const char* name, IUnknown* object) override
	{
		return rule (kind, name, object);
	}
	bool acceptSave (const char* kind, const char* name, IUnknown* object) override
	{
		return rule (kind, name, object);
	}
	bool acceptReset (const char* kind, const char* name, IUnknown* object) override
	{
		return rule (kind, name, object);
	}
};

using SpeakerPresetFilter = PresetFilter<speakerPresetFilter>;
using DeveloperPresetFilter = PresetFilter<developerPresetFilter>;
