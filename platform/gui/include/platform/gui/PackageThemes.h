#pragma once
// The themes of component packages, kept by package id: a package may bring
// a theme whose views its components show. The headless stand-in has none:
// loading gives nothing, and a component then takes its views from its own
// visual style.

#include "platform/gui/ThemeManager.h"

struct IUrl;

/** Loads the theme of the package folder under its id; null when there is none (always, headless). */
IVisualStyle* LoadPackageTheme (const CString& packageId, IUrl& packageFolder);
/** The theme loaded under the package id, or null. No reference added. */
IVisualStyle* GetPackageTheme (const CString& packageId);
