/*
 * Keeps a reference to one palette, which may be null, and answers interface queries for the
 * parameters that embed it as a member.
 */
#include "params/PaletteHolder.h"

tresult PaletteHolder::queryInterface (UIDRef iid, void** object)
{
	if (object == nullptr)
		return kInvalidArgument;
	if (iid == kIUnknownUID || iid == IPaletteProvider::kIID)
	{
		*object = static_cast<IPaletteProvider*> (this);
		return kResultOk;
	}
	*object = nullptr;
	return kNoInterface;
}

void PaletteHolder::setPalette (IPalette* newPalette)
{
	if (newPalette != palette.get ())
		palette = AutoPtr<IPalette>::shared (newPalette);
}
