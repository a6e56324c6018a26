/*
 * Turns an absolute scroll parameter into an endless wheel that reports relative movement. Value
 * changes arrive through the parameter callbacks, go out as signed delta signals framed by begin
 * and end signals, and move the remembered position. When that position comes near either end of
 * the range, the parameter is put back to the middle, so that turning can go on in both
 * directions.
 */
#include "speaker/app/ScrollWheelComponent.h"

#include "core/object/Message.h"
#include "core/portable/Truncate.h"
#include "params/GuiFrameworkIds.h"
#include "params/IParameter.h"
#include "core/values/Variant.h"

#include <cstdlib>

// Not in the class registry: code makes it where a wheel needs it.
DEFINE_CLASS_RECORD (ScrollWheelComponent, Component, "ScrollWheelComponent", nullptr, nullptr, true);

namespace {

const CString kWheelDelta ("onWheelDelta");
const CString kWheelBegin ("onWheelBegin");
const CString kWheelEnd ("onWheelEnd");

} // namespace

ScrollWheelComponent::ScrollWheelComponent (const String& name)
: Component (name)
{
	scrollParam = getParams ().addScroll (CString ("scrollParam"), kScrollParamTag);
	addObserverTo (scrollParam, this);
}

ScrollWheelComponent::~ScrollWheelComponent ()
{
	removeObserverFrom (scrollParam, this);
}

int32_t ScrollWheelComponent::integerOf (const Variant& value)
{
	if (value.isInt ())
		return Core::saturateToInt32 (value.asInt ());
	if (value.isFloat ())
		return Core::saturateToInt32 (value.asFloat ());
	return 0;
}

int32_t ScrollWheelComponent::maximum () const
{
	return scrollParam ? integerOf (scrollParam->getMax ()) : 0;
}

void ScrollWheelComponent::setPosition (int32_t newPosition)
{
	if (newPosition == position)
		return;
	// Subtracted in 64 bits, since two 32-bit positions can lie further apart than 32 bits hold.
	Message delta (kWheelDelta, Variant (int64_t (newPosition) - int64_t (position)));
	signal (delta);
	position = newPosition;
	checkEdges ();
}

void ScrollWheelComponent::checkEdges ()
{
	const int64_t max = maximum ();
	// A tenth of the range at each end: with a maximum of 1000 the margin is 100, so positions
	// below 100 or above 900 ask for recentring to 500.
	const int64_t margin = Core::truncateToInt64 (double (max) * 0.1);
	const int64_t magnitude = std::llabs (int64_t (position));
	if (magnitude < margin || max - magnitude < margin)
		recenterPending = true;
	if (recenterPending)
		recenter ();
}

void ScrollWheelComponent::recenter ()
{
	// The user still holds the wheel: try again at the next change.
	if (!scrollParam || scrollParam->hasFlag (IParameter::kClientEdit))
		return;
	recenterPending = false;
	Message stop (GuiFrameworkIds::kStopAnimations);
	AutoPtr<ISubject> subject = queryAs<ISubject> (scrollParam);
	if (subject)
		subject->signal (stop);
	scrollParam->setValue (Variant (int64_t (maximum () / 2)), false);
	// Assigned directly, because setPosition would signal the jump to the middle as wheel
	// movement.
	position = integerOf (scrollParam->getValue ());
}

void ScrollWheelComponent::onTargetChanged (IParameter* parameter, const Variant& value)
{
	if (parameter != scrollParam || !parameter)
		return;
	setPosition (integerOf (value));
}

void ScrollWheelComponent::paramEdit (IParameter* param, bool begin)
{
	if (param != scrollParam || !param)
		return;
	if (begin)
	{
		Message message (kWheelBegin);
		signal (message);
		return;
	}
	// The last movement is signalled before the end signal, so listeners have the full travel when
	// the wheel is let go.
	setPosition (integerOf (param->getValue ()));
	Message message (kWheelEnd);
	signal (message);
}

void ScrollWheelComponent::notify (ISubject* subject, IMessage& message)
{
	if (message.getID () != GuiFrameworkIds::kRangeChanged || !scrollParam)
		return;
	position = integerOf (scrollParam->getValue ());
	checkEdges ();
}
