#pragma once
// Every service of the system layer.

#include "platform/system/AtomTable.h"
#include "platform/system/DebugServices.h"
#include "platform/system/ErrorHandler.h"
#include "platform/system/LocaleManager.h"
#include "platform/system/ModuleServices.h"
#include "platform/system/SignalHandler.h"
#include "platform/system/SystemTicks.h"
