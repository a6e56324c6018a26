/*
 * Formats and parses a Q value on one of two scales, depending on whether the name of the current
 * filter type contains "shelf". It observes the type parameter, and each change there updates the
 * scale and makes the Q parameter signal a change so that its text is refreshed.
 */
#include "speaker/eq/EqQFormatter.h"

#include "core/object/Message.h"
#include "core/object/Object.h"
#include "core/values/String.h"
#include "core/values/Variant.h"
#include "params/IListParam.h"
#include "params/IParameter.h"

#include <algorithm>

namespace {

template<typename I>
I* query (IUnknown* unknown)
{
	I* result = nullptr;
	if (unknown == nullptr || unknown->queryInterface (I::kIID, reinterpret_cast<void**> (&result)) != kResultOk)
		return nullptr;
	result->release (); // the object stays alive through the caller's own reference
	return result;
}

} // namespace

EqQFormatter::EqQFormatter (IParameter* type, IParameter* q)
: typeParam (type),
  qParam (q)
{
	if (ISubject* subject = query<ISubject> (typeParam))
	{
		// Only the type is observed, not q, so the signal sent to q does not come back here. The
		// list records where the destructor has to unregister.
		subject->addObserver (this);
		subjects.push_back (subject);
	}
	updateShelfState ();
}

EqQFormatter::~EqQFormatter ()
{
	for (ISubject* subject : subjects)
		subject->removeObserver (this);
}

tresult EqQFormatter::queryInterface (UIDRef iid, void** object)
{
	if (iid == IObserver::kIID)
	{
		*object = static_cast<IObserver*> (this);
		retain ();
		return kResultOk;
	}
	return Formatter::queryInterface (iid, object);
}

bool EqQFormatter::print (String& text, const Variant& value) const
{
	const float x = value.isInt () ? float (value.asInt ()) : value.isFloat () ? float (value.asFloat ()) : 0.f;
	// Outside the shelf types the shown number is twice the stored one: 0.7 prints as 1.40.
	const float y = notShelf ? x + x : x * kFactor + kOffset;
	text.appendFloatValue (y, 2);
	return true;
}

bool EqQFormatter::scan (Variant& value, const String& text) const
{
	double number = 0.;
	if (!text.getFloatValue (number))
		return false;
	// Exact inverse of print, so 1.4 typed for a peaking band stores 0.7. Text without a number
	// leaves value untouched.
	const float x = float (number);
	const float y = notShelf ? x * 0.5f : (x - kOffset) * (1.f / kFactor);
	value = Variant (double (y));
	return true;
}

void EqQFormatter::notify (ISubject* subject, IMessage& message)
{
	if (message.getID () == "changed")
		updateShelfState ();
	else if (message.getID () == "destroyed" && subject)
	{
		const auto found = std::find (subjects.begin (), subjects.end (), subject);
		if (found != subjects.end ())
		{
			// The entry must go, or the destructor would call a dead object. With typeParam
			// cleared, the last known scale stays in use.
			subject->removeObserver (this);
			subjects.erase (found);
			if (query<IParameter> (subject) == typeParam)
				typeParam = nullptr;
		}
	}
}

void EqQFormatter::updateShelfState ()
{
	if (typeParam && query<IListParam> (typeParam))
	{
		const Variant value = typeParam->getValue ();
		const int64_t index = value.isInt () ? value.asInt () : value.isFloat () ? int64_t (value.asFloat ()) : 0;
		String text;
		// The decision rests on the displayed name, so "Low Shelf" and "highshelf" both count as
		// shelves.
		typeParam->toString (text, Variant (index));
		text.toLowercase ();
		notShelf = text.index (String ("shelf")) < 0;
	}
	if (ISubject* subject = query<ISubject> (qParam))
	{
		Message changed ("changed");
		subject->signal (changed);
	}
}
