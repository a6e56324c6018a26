#pragma once
// A parameter that stands in for another, its target: it shows the target's
// value, range, curve, formatter and text and sends every change to it, but
// keeps its own name, tag, controller and the flags kStorable, kPublic and
// kNotifyController. It holds no reference on the target and lets go of it
// when the target signals "destroyed"; without a target every operation gives
// a neutral answer. Observers of the alias see each message of the target,
// signalled at once by the alias.

#include "core/object/Object.h"
#include "core/values/CString.h"
#include "params/IAliasParam.h"
#include "params/IParameter.h"

class AliasParam: public Object,
				  public IParameter,
				  public IAliasParam
{
public:
	DECLARE_CLASS (AliasParam, Object)

	static constexpr UID kClassUID {0x249D8E02, 0xE1D6, 0x43E0, 0x8B, 0xE5, 0xA6, 0xC7, 0xDB, 0x57, 0xE0, 0xCE};
	/** Signalled with "changed" whenever the target is set or dropped. */
	static constexpr int64_t kOriginalChanged = 0x4F726967; // 'Orig'
	/** The flags an alias keeps for itself. */
	static constexpr uint32_t kOwnFlags = kStorable | kPublic | kNotifyController;

	explicit AliasParam (const CString& name = CString ());
	/** Type code, resolve flag, tag, flags, name and controller, on the same target. */
	AliasParam (const AliasParam& other);
	/** Drops the target (signalling 'Orig'), then signals "destroyed". */
	~AliasParam () override;

	/** IParameter and IAliasParam; then Object's; then whatever the target answers. */
	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }
	Object* clone () const override { return new AliasParam (*this); }

	/** Messages of the target: passed on to the controller (with
	    kNotifyController) and to the observers; "destroyed" drops the target. */
	void notify (ISubject* subject, IMessage& message) override;
	using Object::toString;

	/** Properties and methods go to the target; "setOriginal" is the alias's own. */
	bool getProperty (Variant& value, const CString& name) override;
	bool setProperty (const CString& name, const Variant& value) override;
	bool invokeMethod (Variant& result, IMessage& message) override;

	// IAliasParam
	void setOriginal (IParameter* target) override;
	IParameter* getOriginal () const { return target; }

	// IParameter
	int32_t getType () const override;
	const CString& getName () const override { return name; }
	void setName (const CString& newName) override;
	bool isEnabled () const override { return target && target->isEnabled (); }
	void enable (bool state) override;
	bool hasFlag (uint32_t mask) const override;
	void setFlag (uint32_t mask, bool state) override;
	uint32_t getState () const override { return target ? target->getState () : 0; }
	void setState (uint32_t value) override;
	void connect (IController* newController, uint32_t newTag) override;
	uint32_t getTag () const override { return tag; }
	IController* getController () const override { return controller; }
	void performUpdate () override;
	void beginEdit () override;
	void endEdit () override;
	IParameter* getInterface () override { return target ? target->getInterface () : nullptr; }
	int64_t resolve () override;

	Variant getValue () const override;
	void setValue (const Variant& value, bool update) override;
	Variant getMin () const override;
	Variant getMax () const override;
	void setMin (const Variant& value) override;
	void setMax (const Variant& value) override;
	Variant getDefault () const override;
	void setDefault (const Variant& value) override;
	Variant boundValue (const Variant& value) const override;
	bool isNumeric () const override { return target && target->isNumeric (); }
	int32_t getStepCount () const override { return target ? target->getStepCount () : 1; }
	bool setStepCount (int32_t count) override { return target && target->setStepCount (count); }
	void increment () override;
	void decrement () override;
	void takeValue (IParameter* other, bool update) override;

	float getNormalized () const override { return target ? target->getNormalized () : 0.f; }
	void setNormalized (float position, bool update) override;
	float valueToNormalized (const Variant& value) const override;
	Variant normalizedToValue (float position) const override;

	IParamCurve* getCurve () const override { return target ? target->getCurve () : nullptr; }
	void setCurve (IParamCurve* curve) override;
	IFormatter* getFormatter () const override { return target ? target->getFormatter () : nullptr; }
	void setFormatter (IFormatter* formatter) override;
	void toString (String& text, const Variant& value) const override;
	void getString (String& text) const override;
	void fromString (const String& text, bool update) override;

	IParameter* asParameter () { return this; }

	/** Gives the class its method table: "setOriginal", then those of
	    Parameter, ListParam and ImageProvider. A start-up step. */
	static bool buildMethodTable ();

protected:
	IParameter* target = nullptr; ///< not held: dropped on its "destroyed"

private:
	int32_t typeCode = -1;     ///< -1: the target's type
	bool localResolve = false; ///< resolve through the alias's own controller
	uint32_t tag = 0;
	uint32_t flags = 0; ///< only kOwnFlags are used
	MutableCString name;
	ISubject* targetSubject = nullptr; ///< observed, not held
	IController* controller = nullptr;

	/** Tells the controller (with kNotifyController) and the observers at once. */
	void passOn (IMessage& message);
	/** True when following the targets from p comes back to this alias. */
	bool leadsHere (IParameter* p) const;
};
