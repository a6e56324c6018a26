#pragma once
// Every service of the GUI layer.

#include "platform/gui/CommandTable.h"
#include "platform/gui/Gui.h"
#include "platform/gui/GraphicsHelper.h"
#include "platform/gui/Image.h"
#include "platform/gui/Palette.h"
#include "platform/gui/ThemeManager.h"
#include "platform/gui/View.h"
