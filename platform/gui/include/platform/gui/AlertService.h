#pragma once
// The alert service of the GUI layer: the caption every alert box shows by
// default, the application's title.

#include "core/values/String.h"

struct IAlertService
{
	virtual void setDefaultCaption (const String& caption) = 0;
	virtual const String& getDefaultCaption () const = 0;

protected:
	~IAlertService () = default;
};

/** The one alert service of the process; never null, never released. */
IAlertService* GetAlertService ();
