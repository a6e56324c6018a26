#pragma once
// An idle task of the GUI loop that runs a function on every pass until the
// function answers true; then it leaves the idle list. The list holds no
// reference: the caller keeps the task while it is listed.

#include "core/portable/RefCounted.h"
#include "platform/gui/Gui.h"

#include <functional>
#include <utility>

class IdleAction: public RefCounted,
				  public IIdleTask
{
public:
	explicit IdleAction (std::function<bool ()> action)
	: action (std::move (action))
	{}
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, IIdleTask> (this, iid, object);
	}
	int32_t retain () override { return RefCounted::retain (); }
	int32_t release () override { return RefCounted::release (); }

	void onIdle () override
	{
		if (action ())
			GetGUI ()->removeIdleTask (this);
	}

private:
	std::function<bool ()> action;
};
