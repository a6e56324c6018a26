#pragma once
// Reporting inside the framework: ZQReportMessage with level 0 reaches the
// report function that the framework's user installed, if any.

#include "devicenet/ZQNet.h"
