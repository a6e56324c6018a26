#pragma once
// The filters that decide what of a speaker's saved state is carried to
// another speaker. The state operations of a universal component find the
// filter in the archive's context under "filter" and ask it child by child
// and parameter by parameter; both filters decide by kind and name alone.

#include "client/RemoteComponent.h"
#include "core/object/Object.h"

/** The speaker settings rule: the speaker's name and link parameters, a few
    device-bound switches, its output channels, crossover, group EQ and
    multi-band limiter and its development and firmware blocks stay with the
    device; everything else is carried. Byte-wise and case-sensitive. */
bool speakerSettingsCopyFilter (const char* kind, const char* name);

/** Only the EQ filter types: every component, and the parameters whose names
    begin with "eqtype". */
bool eqTypeFilter (const char* kind, const char* name);

/** Loads, saves and resets what speakerSettingsCopyFilter accepts. */
class SpeakerSettingsFilter: public Object,
							 public IStateFilter
{
public:
	DECLARE_CLASS (SpeakerSettingsFilter, Object)

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (Object)

	bool acceptLoad (const char* kind, const char* name, IUnknown* object) override;
	bool acceptSave (const char* kind, const char* name, IUnknown* object) override;
	bool acceptReset (const char* kind, const char* name, IUnknown* object) override;
};

/** Loads what eqTypeFilter accepts; saves and resets nothing. */
class EqTypeFilter: public Object,
					public IStateFilter
{
public:
	DECLARE_CLASS (EqTypeFilter, Object)

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (Object)

	bool acceptLoad (const char* kind, const char* name, IUnknown* object) override;
	bool acceptSave (const char* kind, const char* name, IUnknown* object) override { return false; }
	bool acceptReset (const char* kind, const char* name, IUnknown* object) override { return false; }
};
