#pragma once
// The crossover displays a speaker shows: "XOverDisplay" over the crossover
// of every output, "FilterDisplayIn" over the input filter block and
// "FilterDisplayOut<n>" over the crossover of output n.

#include "core/values/CString.h"
#include "platform/guiapi/GraphicsTypes.h"

struct IUnknown;
class SpeakerComponent;

/** The view of a new crossover display for one of these names, null for any
    other name. A block that is missing or is no crossover adds no source. */
IUnknown* createCrossoverView (SpeakerComponent& speaker, const CString& name, const Rect& bounds);
