/*
 * Looks colours up by index or value in an ordered list and steps from a colour to its neighbour,
 * stopping at either end instead of wrapping round.
 */
#include "platform/gui/Palette.h"

ColorPalette::ColorPalette (std::initializer_list<uint32_t> list)
{
	for (uint32_t colour : list)
		colours.add (colour);
}

tresult ColorPalette::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Object, IPalette, IColorPalette> (this, iid, object);
}

bool ColorPalette::getColor (uint32_t& colour, int32_t index) const
{
	if (index < 0 || index >= colours.count ())
		return false;
	colour = colours[index];
	return true;
}

int32_t ColorPalette::find (uint32_t colour) const
{
	return colours.indexOf (colour);
}

// An empty palette hands the colour back, and an unknown colour enters at the first entry. With
// three entries, index 2 stays at 2.
uint32_t ColorPalette::getNextColor (uint32_t colour) const
{
	int32_t count = colours.count ();
	if (count == 0)
		return colour;
	int32_t index = find (colour);
	if (index < 0)
		return colours[0];
	return colours[index + 1 < count ? index + 1 : count - 1];
}

// Mirrors getNextColor, except that an unknown colour enters at the last entry.
uint32_t ColorPalette::getPreviousColor (uint32_t colour) const
{
	int32_t count = colours.count ();
	if (count == 0)
		return colour;
	int32_t index = find (colour);
	if (index < 0)
		return colours[count - 1];
	return colours[index > 0 ? index - 1 : 0];
}

tresult PlainPalette::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Object, IPalette> (this, iid, object);
}
