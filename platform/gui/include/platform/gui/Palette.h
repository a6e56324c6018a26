#pragma once
// Palettes of the GUI layer: a palette is a list of colours (IPalette);
// IColorPalette steps from a colour to the one after or before it.
//
// ColorPalette is the stand-in: stepping starts from the first entry equal to
// the colour. Past the last colour the next one is the last colour again,
// before the first the previous one is the first again; from a colour that
// is not in the palette the next one is the first colour and the previous
// one the last; an empty palette answers the colour itself.

#include "core/object/Object.h"
#include "core/portable/Vector.h"

#include <cstdint>
#include <initializer_list>

struct IPalette: IUnknown
{
	virtual int32_t countColors () const = 0;
	/** False (colour untouched) outside 0..count-1. */
	virtual bool getColor (uint32_t& colour, int32_t index) const = 0;

	static constexpr UID kIID {0xBC2A3778, 0x2BB7, 0x4144, 0x93, 0x2D, 0xDD, 0x5E, 0x85, 0xF4, 0x14, 0x15};

protected:
	~IPalette () = default;
};

struct IColorPalette: IUnknown
{
	virtual uint32_t getNextColor (uint32_t colour) const = 0;
	virtual uint32_t getPreviousColor (uint32_t colour) const = 0;

	static constexpr UID kIID {0xF1B7737D, 0x26CA, 0x45CE, 0x93, 0x38, 0x1C, 0x69, 0x3C, 0x17, 0xD6, 0x50};

protected:
	~IColorPalette () = default;
};

class ColorPalette: public Object,
					public IPalette,
					public IColorPalette
{
public:
	ColorPalette () = default;
	ColorPalette (std::initializer_list<uint32_t> colours);

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (Object)

	void addColor (uint32_t colour) { colours.add (colour); }

	int32_t countColors () const override { return colours.count (); }
	bool getColor (uint32_t& colour, int32_t index) const override;
	uint32_t getNextColor (uint32_t colour) const override;
	uint32_t getPreviousColor (uint32_t colour) const override;

private:
	Core::Vector<uint32_t> colours;

	int32_t find (uint32_t colour) const;
};

/** A palette that answers IPalette only: it cannot step. */
class PlainPalette: public Object,
					public IPalette
{
public:
	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (Object)

	int32_t countColors () const override { return 0; }
	bool getColor (uint32_t& colour, int32_t index) const override { return false; }
};
