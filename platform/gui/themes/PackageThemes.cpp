#include "platform/gui/PackageThemes.h"

// Headless, a package brings no theme of its own: views come from the
// component's own visual style.

IVisualStyle* LoadPackageTheme (const CString& packageId, IUrl& packageFolder)
{
	return nullptr;
}

IVisualStyle* GetPackageTheme (const CString& packageId)
{
	return nullptr;
}
