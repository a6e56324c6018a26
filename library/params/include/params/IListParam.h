#pragma once
// The entries of a list parameter, whose integer value selects one of them.
// An entry is a text, a value, or a value with a display name.

#include "core/portable/IUnknown.h"

#include <cstdint>

class String;
class Variant;

struct IListParam: IUnknown
{
	/** The index -1 (or any outside 0..count) appends. */
	virtual void addString (const String& text, int32_t index) = 0;
	virtual void addValue (const Variant& value, int32_t index) = 0;
	virtual void addNamedValue (const Variant& value, const String& name, int32_t index) = 0;
	/** The first entry equal to the value, or -1. */
	virtual int32_t indexOf (const Variant& value) const = 0;
	/** A value entry's value, a text entry's text, another entry as an
	    object; empty outside the entries. */
	virtual Variant getValueAt (int32_t index) const = 0;
	/** Replaces a value entry's value or a text entry's text; false (nothing
	    changed) for other entries and indexes outside. */
	virtual bool setValueAt (int32_t index, const Variant& value) = 0;
	virtual Variant getSelectedValue () const = 0;
	/** Selects the first entry equal to the value; false when none is. */
	virtual bool selectValue (const Variant& value, bool update) = 0;
	/** Nothing outside the entries. */
	virtual void removeAt (int32_t index) = 0;
	virtual void removeAll () = 0;
	virtual bool isEmpty () const = 0;

	static constexpr UID kIID {0x143641B5, 0x92A0, 0x4A2E, 0xB7, 0x0C, 0x84, 0xC5, 0x7E, 0x8F, 0xBD, 0xB3};

protected:
	~IListParam () = default;
};
