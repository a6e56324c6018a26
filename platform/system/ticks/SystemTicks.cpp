#include "platform/system/SystemTicks.h"

#include "platform/system/SignalHandler.h"

int64_t GetSystemTicks ()
{
	return GetSignalHandler ()->getTicks ();
}
