#pragma once
// Real font metrics (cairo's) while it lives, for pictures drawn by the
// image port: texts are measured as they are drawn.

#include "platform/gui/GraphicsText.h"

#include <cstdint>

namespace ViewTests {

struct CairoMetrics
{
	int32_t before = GetGraphicsText ()->getMetrics ();
	CairoMetrics () { GetGraphicsText ()->setMetrics (IGraphicsText::kCairoMetrics); }
	~CairoMetrics () { GetGraphicsText ()->setMetrics (before); }
	CairoMetrics (const CairoMetrics&) = delete;
	CairoMetrics& operator= (const CairoMetrics&) = delete;
};

} // namespace ViewTests
