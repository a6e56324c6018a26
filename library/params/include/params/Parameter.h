#pragma once
// The parameter base, itself the toggle parameter (value 0 or 1, kept in the
// flag word). Every parameter class follows its one assignment policy:
//
//   the bounded value differs from the stored one:
//       update asked and kUpdateBeforeChange (or kUpdateBeforeChangeIdle
//       outside an edit): the controller is told first, seeing the old value;
//       the value is stored, "changed" is signalled, and with update the
//       controller is told;
//   it is the same: only with kSignalAlways, "changed" and (with update) the
//       controller.
//
// "changed" reaches the observers through the signal handler (deferred, one
// per subject while pending) and, with kNotifyController, the controller's
// IObserver at once. Edit brackets and "rangeChanged" are signalled at once;
// any other message handed to signal is deferred.

#include "core/object/Object.h"
#include "core/portable/RefCounted.h"
#include "core/values/CString.h"
#include "params/IParameter.h"
#include "params/ParamNameChanges.h"

class Parameter: public Object,
				 public IParameter
{
public:
	DECLARE_CLASS (Parameter, Object)

	static constexpr UID kClassUID {0xB7856683, 0x5F77, 0x4C4C, 0xA1, 0x0D, 0x43, 0x50, 0xE2, 0x51, 0xBE, 0x66};

	explicit Parameter (const CString& name = CString ());
	/** Copies tag, flags, state and name and shares curve and formatter; no controller. */
	Parameter (const Parameter& other);
	/** Signals "destroyed" at once and drops what is still pending for it. */
	~Parameter () override;

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }
	Object* clone () const override { return new Parameter (*this); }

	/** A copy of the message, deferred: a parameter never signals at once here. */
	void signal (IMessage& message) override;
	/** The controller's IObserver at once with kNotifyController, then the
	    observers through the signal handler. */
	void signalChanged () override;
	using Object::toString;

	// Scripting: properties "type", "value", "min", "max", "default", "name",
	// "string", "enabled", "signalAlways" ("type" is read-only) and methods
	// "setValue", "fromString", "setNormalized", "getNormalized",
	// "setFormatter", "setCurve", "isType". Assignments through the property
	// "value" or "string" never update; the methods update when their second
	// argument is true. Other names go on to Object, which answers false.
	bool getProperty (Variant& value, const CString& name) override;
	bool setProperty (const CString& name, const Variant& value) override;
	bool invokeMethod (Variant& result, IMessage& message) override;

	// IParameter
	int32_t getType () const override { return kToggle; }
	const CString& getName () const override { return name; }
	void setName (const CString& newName) override
	{
		name = newName;
		ParamNameChanges::note (this);
	}
	bool isEnabled () const override { return (flags & kDisabled) == 0; }
	void enable (bool state) override;
	bool hasFlag (uint32_t mask) const override { return (flags & mask) != 0; }
	void setFlag (uint32_t mask, bool state) override;
	uint32_t getState () const override { return state; }
	void setState (uint32_t value) override;
	void connect (IController* newController, uint32_t newTag) override;
	uint32_t getTag () const override { return tag; }
	IController* getController () const override { return controller; }
	void performUpdate () override;
	void beginEdit () override;
	void endEdit () override;
	IParameter* getInterface () override { return this; }
	int64_t resolve () override;

	Variant getValue () const override;
	void setValue (const Variant& value, bool update) override;
	Variant getMin () const override;
	Variant getMax () const override;
	void setMin (const Variant& value) override {}
	void setMax (const Variant& value) override {}
	Variant getDefault () const override;
	void setDefault (const Variant& value) override;
	Variant boundValue (const Variant& value) const override;
	bool isNumeric () const override { return getType () != kString; }
	int32_t getStepCount () const override { return 1; }
	bool setStepCount (int32_t count) override { return count == 1; }
	void increment () override;
	void decrement () override;
	void takeValue (IParameter* other, bool update) override;

	float getNormalized () const override;
	void setNormalized (float position, bool update) override;
	float valueToNormalized (const Variant& value) const override;
	Variant normalizedToValue (float position) const override;

	IParamCurve* getCurve () const override { return curve.get (); }
	void setCurve (IParamCurve* newCurve) override;
	IFormatter* getFormatter () const override { return formatter.get (); }
	void setFormatter (IFormatter* newFormatter) override;
	void toString (String& text, const Variant& value) const override;
	void getString (String& text) const override;
	void fromString (const String& text, bool update) override;

	/** Tells the controller's IObserver (with kNotifyController) and the
	    observers at once that the range, default or curve was changed from
	    outside; whoever changes them calls it afterwards. */
	void rangeChanged ();

	IParameter* asParameter () { return this; }

	/** A new parameter (one reference) of the registered class of that name,
	    or null when there is none or it is no parameter. */
	static Parameter* createByClassName (const CString& className);
	/** The assignment of scripts and of restored values: numbers as they are,
	    texts read as numbers where the type is numeric, else as text. */
	static void setParamValue (IParameter* param, const Variant& value, bool update);
	/** A script's boolean: an integer other than 0, or a double whose
	    truncation toward zero is not 0; anything else is false. */
	static bool readBool (const Variant& value);
	/** The update argument of a script method: argument 1 read as a
	    boolean, false when the message has fewer than two arguments. */
	static bool readUpdate (IMessage& message);

protected:
	uint32_t tag = 0xFFFFFFFF;
	uint32_t flags = 0;
	uint32_t state = 0;
	MutableCString name;
	IController* controller = nullptr; ///< the owner, who outlives the parameter
	AutoPtr<IParamCurve> curve;
	AutoPtr<IFormatter> formatter;

	/** The assignment policy: changed says whether the bounded value differs
	    from the stored one; store stores it. kValueMark is the caller's. */
	template<class Store>
	void assign (bool changed, bool update, Store store)
	{
		// The controller or an observer may drop its last reference on the way.
		AutoPtr<Parameter> keep = holdSelf ();
		if (changed)
		{
			if (update && updatesBeforeChange ())
				performUpdate ();
			store ();
			signalChanged ();
			if (update)
				performUpdate ();
		}
		else if (flags & kSignalAlways)
		{
			signalChanged ();
			if (update)
				performUpdate ();
		}
	}

	/** A reference of the parameter's own, for the length of a call in which
	    its controller or an observer may drop the last reference to it. */
	AutoPtr<Parameter> holdSelf () { return AutoPtr<Parameter>::shared (this); }
	/** True when a change with update also tells the controller before it. */
	bool updatesBeforeChange () const;
	/** Tells the controller's IObserver of the message at once, with kNotifyController. */
	void notifyController (const CString& messageId);
	/** Signals a new message of the id at once to the observers. */
	void signalNow (const CString& messageId);
};
