/*
 * Presents another parameter, the target, under a name, tag and controller of its own. setOriginal
 * picks the target and observes it, and notify passes the target's messages on to the alias's
 * controller and observers. Value, range and text calls go to the target; with no target they do
 * nothing or give a neutral result. Three flags stay with the alias: kStorable, kPublic and
 * kNotifyController. The target is held without a reference, so its kDestroyed message has to
 * arrive for the pointer to be cleared.
 */
#include "params/AliasParam.h"
#include "params/GuiFrameworkIds.h"
#include "params/IController.h"
#include "params/IParamResolver.h"
#include "params/IServiceLookup.h"
#include "params/ImageProvider.h"
#include "params/ListParam.h"
#include "params/Parameter.h"

#include "core/object/BaseRuntime.h"
#include "core/object/FrameworkIds.h"
#include "core/object/Message.h"
#include "core/values/String.h"
#include "core/values/Variant.h"

#include <vector>

DEFINE_CLASS (AliasParam, Object, "AliasParam");

namespace {

const bool classIdSet = [] {
	AliasParam::classRecord.setClassUID (AliasParam::kClassUID);
	return true;
}();

// The table copies rows of three other classes, and the language leaves the order of static
// initialization across source files open. The build is therefore handed to an Initializer instead
// of running in a plain static like the one above.
const Initializer methodTableStep (AliasParam::buildMethodTable, "AliasParam", 0);

// Copies rows up to the one with a null name, which is left out; a null table adds nothing.
void appendRows (std::vector<ClassRecord::MethodRow>& rows, const ClassRecord::MethodRow* table)
{
	for (; table && table->name; table++)
		rows.push_back (*table);
}

// Compares the whole mask, not single bits: kStorable alone is the alias's own, but kStorable |
// kPublic matches none of the three and goes to the target.
bool isOwnFlag (uint32_t mask)
{
	return mask == IParameter::kStorable || mask == IParameter::kPublic || mask == IParameter::kNotifyController;
}

} // namespace

bool AliasParam::buildMethodTable ()
{
	// Static because the class record is given a pointer into this vector. Clearing it first lets
	// a second call rebuild the table instead of doubling it.
	static std::vector<ClassRecord::MethodRow> rows;
	rows.clear ();
	rows.push_back ({"setOriginal", "param", nullptr});
	appendRows (rows, Parameter::classRecord.getMethods ());
	appendRows (rows, ListParam::classRecord.getMethods ());
	appendRows (rows, ImageProvider::classRecord.getMethods ());
	// appendRows drops the end rows of the copied tables, so the joined table needs one of its
	// own. The pointer is taken only after this last push_back, which may move the storage.
	rows.push_back ({nullptr, nullptr, nullptr});
	classRecord.setMethodTable (rows.data ());
	return true;
}

AliasParam::AliasParam (const CString& name)
: name (name)
{}

AliasParam::AliasParam (const AliasParam& other)
: Object (),
  typeCode (other.typeCode),
  localResolve (other.localResolve),
  tag (other.tag),
  flags (other.flags),
  name (other.name),
  controller (other.controller)
{
	// The target is not copied in the list above but set here, so that the copy registers itself
	// as an observer. Flags and controller are already in place, so a copy with kNotifyController
	// set also reports the change to the controller.
	setOriginal (other.target);
}

AliasParam::~AliasParam ()
{
	// With this flag off, the setOriginal call below does not tell the controller of a change in
	// an alias that is going away.
	flags &= ~kNotifyController;
	setOriginal (nullptr);
	// Another alias that targets this one holds it without a reference and clears its pointer on
	// this message, so it is sent while observers are still connected.
	AutoPtr<Message> destroyed (new Message (FrameworkIds::kDestroyed));
	Object::signal (*destroyed);
	cancelSignals ();
}

tresult AliasParam::queryInterface (UIDRef iid, void** object)
{
	tresult result = queryInterfaceOf<Object, IParameter, IAliasParam> (this, iid, object);
	// Interfaces the alias lacks are asked of the target, so an alias of a list parameter can also
	// answer for the list's interfaces. The pointer then belongs to the target, not to the alias.
	if (result == kNoInterface && target)
		result = target->queryInterface (iid, object);
	return result;
}

bool AliasParam::leadsHere (IParameter* p) const
{
	// A chain of aliases that closes on itself would forward every call round
	// it for ever.
	for (int32_t steps = 0; p; steps++)
	{
		// With A already targeting B, B.setOriginal (A) walks from A to B, finds itself and is
		// refused. The step limit ends the walk on a loop that does not include this alias; such a
		// chain is refused too.
		if (p == static_cast<const IParameter*> (this) || steps > 1000)
			return true;
		AliasParam* alias = unknownCast<AliasParam> (p);
		p = alias ? alias->target : nullptr;
	}
	return false;
}

void AliasParam::setOriginal (IParameter* p)
{
	// Setting the same target again is silent: no message goes out and the observer registration
	// stays as it is.
	if (p == static_cast<IParameter*> (this) || p == target)
		return;
	if (leadsHere (p))
		return;
	// Unregistering has to come before targetSubject is overwritten, or the old target would go on
	// notifying this alias.
	if (targetSubject)
		targetSubject->removeObserver (this);
	target = p;
	targetSubject = nullptr;
	if (p)
	{
		// Kept without a reference: the target's "destroyed" clears it.
		targetSubject = queryAs<ISubject> (p).get ();
		if (targetSubject)
			targetSubject->addObserver (this);
	}
	// Sent only after both pointers are set, so a listener that reads the alias in response
	// already sees the new target.
	AutoPtr<Message> changed (new Message (FrameworkIds::kChanged, Variant (kOriginalChanged)));
	// Whoever hears of the change may drop the last reference to the alias.
	AutoPtr<AliasParam> keep = AutoPtr<AliasParam>::shared (this);
	if ((flags & kNotifyController) && controller)
		if (AutoPtr<IObserver> observer = queryAs<IObserver> (controller))
			observer->notify (asSubject (), *changed);
	Object::signal (*changed);
}

void AliasParam::notify (ISubject* subject, IMessage& message)
{
	// Only the current target is heard. The null test matters because targetSubject is null while
	// there is no target, and a null sender would otherwise match it.
	if (subject == nullptr || subject != targetSubject)
		return;
	// Whoever hears of it may drop the last reference to the alias.
	AutoPtr<AliasParam> keep = AutoPtr<AliasParam>::shared (this);
	if (message.getID () == FrameworkIds::kDestroyed)
	{
		// Unregisters from the dying target and sends kChanged first, so listeners to the second
		// message find the alias without a target. The target's kDestroyed itself is not passed
		// on, since observers would take it for the end of the alias.
		setOriginal (nullptr);
		AutoPtr<Message> destroyed (new Message (GuiFrameworkIds::kOriginalDestroyed));
		Object::signal (*destroyed);
		return;
	}
	passOn (message);
}

void AliasParam::passOn (IMessage& message)
{
	// The controller is called directly and given the alias as the sender, so it sees the alias's
	// identity and not the target's.
	if ((flags & kNotifyController) && controller)
		if (AutoPtr<IObserver> observer = queryAs<IObserver> (controller))
			observer->notify (asSubject (), message);
	Object::signal (message);
}

// Scripting ---------------------------------------------------------------------------

bool AliasParam::getProperty (Variant& value, const CString& property)
{
	AutoPtr<IObject> object = queryAs<IObject> (target);
	return object && object->getProperty (value, property);
}

bool AliasParam::setProperty (const CString& property, const Variant& value)
{
	AutoPtr<IObject> object = queryAs<IObject> (target);
	return object && object->setProperty (property, value);
}

bool AliasParam::invokeMethod (Variant& result, IMessage& message)
{
	// Handled before forwarding, so that it changes this alias even when the target is an alias
	// too. An argument that yields no parameter clears the target.
	if (message.getID () == "setOriginal")
	{
		AutoPtr<IParameter> param = queryAs<IParameter> (message.getArg (0).getObject ());
		setOriginal (param);
		return true;
	}
	// The target gets the first try; Object's own methods are reached only when it declines or is
	// absent.
	if (AutoPtr<IObject> object = queryAs<IObject> (target))
		if (object->invokeMethod (result, message))
			return true;
	return Object::invokeMethod (result, message);
}

// IParameter ---------------------------------------------------------------------------

int32_t AliasParam::getType () const
{
	// A typeCode of -1 means that the target's type is reported; any other value overrides it.
	if (typeCode != -1)
		return typeCode;
	return target ? target->getType () : 0;
}

void AliasParam::setName (const CString& newName)
{
	// Renames the alias only; the target keeps its name.
	name = newName;
	ParamNameChanges::note (this);
}

void AliasParam::enable (bool state)
{
	if (target)
		target->enable (state);
}

bool AliasParam::hasFlag (uint32_t mask) const
{
	// Read from the alias, so it can be storable or public independently of its target.
	if (isOwnFlag (mask))
		return (flags & mask) != 0;
	return target ? target->hasFlag (mask) : mask == kUnnamedBit5;
}

void AliasParam::setFlag (uint32_t mask, bool state)
{
	if (isOwnFlag (mask))
		flags = state ? (flags | mask) : (flags & ~mask);
	else if (target)
		target->setFlag (mask, state);
}

void AliasParam::setState (uint32_t value)
{
	if (target)
		target->setState (value);
}

void AliasParam::connect (IController* newController, uint32_t newTag)
{
	// Only the alias is connected; the target keeps its own controller and tag.
	controller = newController;
	tag = newTag;
}

void AliasParam::performUpdate ()
{
	if (target)
		target->performUpdate ();
}

void AliasParam::beginEdit ()
{
	if (target)
		target->beginEdit ();
}

void AliasParam::endEdit ()
{
	if (target)
		target->endEdit ();
}

int64_t AliasParam::resolve ()
{
	// With localResolve off the target resolves itself. Otherwise the alias's controller is asked,
	// first directly and then through its service lookup, and the resolver is given the alias.
	if (!localResolve)
		return target ? target->resolve () : 0;
	if (controller == nullptr)
		return 0;
	AutoPtr<IParamResolver> resolver = queryAs<IParamResolver> (controller);
	if (!resolver)
		if (AutoPtr<IServiceLookup> lookup = queryAs<IServiceLookup> (controller))
			resolver = queryAs<IParamResolver> (lookup->lookupService (FrameworkIds::kResolver));
	return resolver ? resolver->resolveParam (this) : 0;
}

Variant AliasParam::getValue () const
{
	return target ? target->getValue () : Variant (int64_t (0));
}

void AliasParam::setValue (const Variant& value, bool update)
{
	if (target)
		target->setValue (value, update);
}

Variant AliasParam::getMin () const
{
	return target ? target->getMin () : Variant (int64_t (0));
}

Variant AliasParam::getMax () const
{
	// Together with the minimum of 0 this makes an empty range, the maximum lying below the
	// minimum.
	return target ? target->getMax () : Variant (int64_t (-1));
}

void AliasParam::setMin (const Variant& value)
{
	if (target)
		target->setMin (value);
}

void AliasParam::setMax (const Variant& value)
{
	if (target)
		target->setMax (value);
}

Variant AliasParam::getDefault () const
{
	return target ? target->getDefault () : Variant (int64_t (0));
}

void AliasParam::setDefault (const Variant& value)
{
	if (target)
		target->setDefault (value);
}

Variant AliasParam::boundValue (const Variant& value) const
{
	// Without a target the result is 0, not the value passed in.
	return target ? target->boundValue (value) : Variant (int64_t (0));
}

void AliasParam::increment ()
{
	if (target)
		target->increment ();
}

void AliasParam::decrement ()
{
	if (target)
		target->decrement ();
}

void AliasParam::takeValue (IParameter* other, bool update)
{
	if (target)
		target->takeValue (other, update);
}

void AliasParam::setNormalized (float position, bool update)
{
	if (target)
		target->setNormalized (position, update);
}

float AliasParam::valueToNormalized (const Variant& value) const
{
	return target ? target->valueToNormalized (value) : 0.f;
}

Variant AliasParam::normalizedToValue (float position) const
{
	// Gives a void variant without a target, unlike getValue and boundValue, which give the
	// integer 0.
	return target ? target->normalizedToValue (position) : Variant ();
}

void AliasParam::setCurve (IParamCurve* curve)
{
	if (target)
		target->setCurve (curve);
}

void AliasParam::setFormatter (IFormatter* formatter)
{
	if (target)
		target->setFormatter (formatter);
}

void AliasParam::toString (String& text, const Variant& value) const
{
	if (target)
		target->toString (text, value);
	else
		text.empty ();
}

void AliasParam::getString (String& text) const
{
	if (target)
		target->getString (text);
	else
		text.empty ();
}

void AliasParam::fromString (const String& text, bool update)
{
	if (target)
		target->fromString (text, update);
}
