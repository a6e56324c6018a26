#pragma once
// A list parameter with a palette.

#include "params/ListParam.h"
#include "params/PaletteHolder.h"

/** A list parameter that also holds a palette for views that show colour
    swatches; a copy shares it. */
class PaletteParam: public ListParam
{
public:
	DECLARE_CLASS (PaletteParam, ListParam)

	static constexpr UID kClassUID {0x77B397AC, 0xFCF6, 0x441F, 0x8D, 0x53, 0xFA, 0x4A, 0x36, 0x4E, 0x31, 0x22};

	/** Holds the palette (one reference) when there is one. */
	explicit PaletteParam (const CString& name = CString (), IPalette* palette = nullptr)
	: ListParam (name),
	  paletteHolder (palette)
	{}
	PaletteParam (const PaletteParam& other) = default;
	Object* clone () const override { return new PaletteParam (*this); }

	/** IPaletteProvider as in ColorParam: the holder, no reference added. */
	tresult queryInterface (UIDRef iid, void** object) override;

	PaletteHolder& getPaletteHolder () { return paletteHolder; }

private:
	PaletteHolder paletteHolder;
};
