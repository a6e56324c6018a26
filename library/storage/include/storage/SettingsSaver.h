#pragma once
// An object that copies its own state into settings before they are saved
// and back out of them after they are loaded.

#include "core/portable/IUnknown.h"

class Settings;

struct SettingsSaver: IUnknown
{
	/** Reads own state out of the settings. */
	virtual void restore (Settings& settings) = 0;
	/** Writes own state into the settings. */
	virtual void store (Settings& settings) = 0;

	static constexpr UID kIID {0xF374B83A, 0x5841, 0x4512, 0xB8, 0x76, 0xC1, 0x45, 0xA4, 0x9A, 0xD5, 0x28};

protected:
	~SettingsSaver () = default;
};
