#pragma once
// The palette holder that colour, image and palette parameters embed. It
// lives and dies with its owner: its retain and release change no count and
// answer 1, and it answers a query for IUnknown or IPaletteProvider with
// itself. A copy shares the palette (one more reference).

#include "params/IPaletteProvider.h"
#include "platform/gui/Palette.h"

#include "core/portable/RefCounted.h"

class PaletteHolder: public IPaletteProvider
{
public:
	explicit PaletteHolder (IPalette* palette = nullptr)
	: palette (AutoPtr<IPalette>::shared (palette))
	{}
	PaletteHolder (const PaletteHolder& other) = default;
	PaletteHolder& operator= (const PaletteHolder&) = delete;
	virtual ~PaletteHolder () = default;

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return 1; }
	int32_t release () override { return 1; }

	IPalette* getPalette () const override { return palette.get (); }
	void setPalette (IPalette* newPalette) override;

private:
	AutoPtr<IPalette> palette;
};
