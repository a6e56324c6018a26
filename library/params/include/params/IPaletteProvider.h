#pragma once
// A palette held for views that show colour swatches or step colours.

#include "core/portable/IUnknown.h"

struct IPalette;

struct IPaletteProvider: IUnknown
{
	/** The palette, no reference added; null when none. */
	virtual IPalette* getPalette () const = 0;
	/** Holds the new palette with one reference and releases the old one. */
	virtual void setPalette (IPalette* palette) = 0;

	static constexpr UID kIID {0x9226D84D, 0xAE00, 0x4BAA, 0xB8, 0x38, 0xFF, 0xF0, 0x17, 0x02, 0xB3, 0x34};

protected:
	~IPaletteProvider () = default;
};
