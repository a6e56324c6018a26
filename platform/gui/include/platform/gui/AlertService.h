#pragma once
// The alert service of the GUI layer: the caption every alert box shows by
// default, the application's title, and how many alert boxes are up: a box
// counts from the start of its modal run to its end, a box run inside
// another's run counts as well.

#include "core/values/String.h"

#include <cstdint>

struct IAlertService
{
	virtual void setDefaultCaption (const String& caption) = 0;
	virtual const String& getDefaultCaption () const = 0;

	/** The alert boxes running now. */
	virtual int32_t countRunning () const = 0;
	/** A box's run begins (true) or ends (false); the boxes tell. */
	virtual void noteRun (bool running) = 0;

protected:
	~IAlertService () = default;
};

/** The one alert service of the process; never null, never released. */
IAlertService* GetAlertService ();
