#pragma once
// A parameter as all other code reaches it: a named, tagged, typed value with
// a range, a default, flags, an optional curve and an optional formatter.
// Values cross as Variant, positions as normalized f32 values 0..1.

#include "core/portable/IUnknown.h"

#include <cstdint>

class CString;
class String;
class Variant;
struct IController;
struct IFormatter;
struct IParamCurve;

struct IParameter: IUnknown
{
	/** The flag word. Bits 6 to 12 belong to the parameter's users: the
	    device client, the components and the parameter list set them. */
	enum Flags : uint32_t
	{
		/** An assignment that asks for an update also updates once before the
		    new value is stored. */
		kUpdateBeforeChange = 1u << 1,
		/** An unchanged value still signals "changed" and still updates. */
		kSignalAlways = 1u << 2,
		/** Centred: positions are mirrored around the middle. */
		kBipolar = 1u << 3,
		/** Positions run from 1 down to 0. */
		kReverse = 1u << 4,
		/** Read by no one; changing it signals "changed" as bits 3 and 4 do. */
		kUnnamedBit5 = 1u << 5,
		/** The parameter container saves and restores the value. */
		kStorable = 1u << 6,
		/** The value takes part in linking speakers. */
		kLinkable = 1u << 7,
		/** Exchanged with the device. */
		kPublic = 1u << 8,
		kMutable = 1u << 9,
		/** Views and components treat the parameter as not editable. */
		kReadOnly = 1u << 10,
		/** A user edit is under way in the device client: device values are dropped. */
		kClientEdit = 1u << 11,
		/** Every "changed" and "rangeChanged" also goes at once to the
		    controller's IObserver. */
		kNotifyController = 1u << 12,
		/** Cleared by every value assignment; set by no one. */
		kValueMark = 1u << 13,
		/** As kUpdateBeforeChange, but only while no edit is under way. */
		kUpdateBeforeChangeIdle = 1u << 14,
		/** The toggle's value. */
		kToggleValue = 1u << 24,
		/** The toggle's default. */
		kToggleDefault = 1u << 25,
		kDisabled = 1u << 26,
		/** Between beginEdit and endEdit. */
		kEditing = 1u << 27,

		/** The bits whose change is signalled by setFlag. */
		kSignalledFlags = kBipolar | kReverse | kUnnamedBit5
	};

	/** What getType answers. */
	enum Type : int32_t
	{
		kToggle = 0,
		kInteger = 1, ///< IntParam, ScrollParam
		kFloat = 2,
		kString = 3,
		kList = 4, ///< ListParam, MenuParam, PaletteParam
		kCommand = 5,
		kColor = 6,
		kImage = 7
	};

	virtual int32_t getType () const = 0;
	virtual const CString& getName () const = 0;
	/** No signal. */
	virtual void setName (const CString& name) = 0;
	virtual bool isEnabled () const = 0;
	virtual void enable (bool state) = 0;
	/** True when any bit of the mask is set. */
	virtual bool hasFlag (uint32_t mask) const = 0;
	/** Sets or clears all bits of the mask unless hasFlag already gives the state. */
	virtual void setFlag (uint32_t mask, bool state) = 0;
	/** A free value for the owner; nothing in the parameter reads it. */
	virtual uint32_t getState () const = 0;
	virtual void setState (uint32_t value) = 0;
	/** Stores the owner and tag; no reference is taken on the controller. */
	virtual void connect (IController* controller, uint32_t tag) = 0;
	virtual uint32_t getTag () const = 0;
	virtual IController* getController () const = 0;
	/** Tells the controller (paramChanged), when there is one. */
	virtual void performUpdate () = 0;
	virtual void beginEdit () = 0;
	virtual void endEdit () = 0;
	/** The parameter that answers for this one (itself, or an alias's target). */
	virtual IParameter* getInterface () = 0;
	/** The answer of the controller's resolver, or 0. */
	virtual int64_t resolve () = 0;

	virtual Variant getValue () const = 0;
	virtual void setValue (const Variant& value, bool update) = 0;
	virtual Variant getMin () const = 0;
	virtual Variant getMax () const = 0;
	virtual void setMin (const Variant& value) = 0;
	virtual void setMax (const Variant& value) = 0;
	virtual Variant getDefault () const = 0;
	/** No signal. */
	virtual void setDefault (const Variant& value) = 0;
	/** The value as this parameter would store it. */
	virtual Variant boundValue (const Variant& value) const = 0;
	virtual bool isNumeric () const = 0;
	virtual int32_t getStepCount () const = 0;
	virtual bool setStepCount (int32_t count) = 0;
	virtual void increment () = 0;
	virtual void decrement () = 0;
	/** The other's plain value when both ranges are equal, else its position. */
	virtual void takeValue (IParameter* other, bool update) = 0;

	/** The value's normalized position, without the curve; not clamped. */
	virtual float getNormalized () const = 0;
	virtual void setNormalized (float position, bool update) = 0;
	virtual float valueToNormalized (const Variant& value) const = 0;
	virtual Variant normalizedToValue (float position) const = 0;

	/** The curve, no reference added. */
	virtual IParamCurve* getCurve () const = 0;
	virtual void setCurve (IParamCurve* curve) = 0;
	/** The formatter, no reference added. */
	virtual IFormatter* getFormatter () const = 0;
	virtual void setFormatter (IFormatter* formatter) = 0;
	/** The text of a value. */
	virtual void toString (String& text, const Variant& value) const = 0;
	/** The text of the current value. */
	virtual void getString (String& text) const = 0;
	/** Reads the text and assigns it; a text that does not read changes nothing. */
	virtual void fromString (const String& text, bool update) = 0;

	static constexpr UID kIID {0x0A9A3DD8, 0x1262, 0x4152, 0xBE, 0xFA, 0xCD, 0xCB, 0x8D, 0x1A, 0x1E, 0xF6};

protected:
	~IParameter () = default;
};
