#pragma once
// Turns an endless wheel control into relative steps. A skin control is
// bound to the integer parameter "scrollParam"; every new value that reaches
// the component is signalled to its observers as "onWheelDelta" with the
// difference from the previous position, an edit is bracketed by
// "onWheelBegin" and "onWheelEnd", and when the wheel comes near either end
// of the range the parameter is put back to the middle (without a delta),
// so the wheel never runs out of travel. Recentring waits while the user
// edits the parameter (IParameter::kClientEdit). Main thread only.
//
// Nothing in the program makes one yet; it is ready for a skin that binds a
// wheel to it.

#include "app/Component.h"

class ScrollWheelComponent: public Component
{
	DECLARE_CLASS (ScrollWheelComponent, Component)

public:
	static constexpr uint32_t kScrollParamTag = 0;

	explicit ScrollWheelComponent (const String& name = String ());
	~ScrollWheelComponent () override;

	IParameter* getScrollParam () const { return scrollParam; }
	int32_t getPosition () const { return position; }
	/** Signals the step to the new position, then the edge check. */
	void setPosition (int32_t newPosition);

	/** The GUI reports the parameter's new value (a wheel turned): ignored
	    for other parameters; a double is truncated, other kinds count as 0. */
	virtual void onTargetChanged (IParameter* parameter, const Variant& value);

	// Component
	void paramEdit (IParameter* param, bool begin) override;
	/** "rangeChanged": the position follows the parameter silently. */
	void notify (ISubject* subject, IMessage& message) override;

private:
	IParameter* scrollParam = nullptr;
	int32_t position = 0;
	bool recenterPending = false;

	void checkEdges ();
	void recenter ();
	int32_t maximum () const;
	static int32_t integerOf (const Variant& value);
};
