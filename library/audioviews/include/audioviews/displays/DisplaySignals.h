#pragma once
// The ids of the messages that block components send to their curve
// displays, each the pooled constant of its text, built once at load.

#include "core/values/CString.h"

namespace DisplaySignals {

/** A dynamics curve parameter changed. */
extern const CString kDynamicsChanged;
/** A band changed; argument 0 is the band index. */
extern const CString kEqBandChanged;
/** A fixed filter changed; argument 0 is the filter index. */
extern const CString kFilterChanged;
/** The block was switched on or off, or its current band changed. */
extern const CString kEqCurrentChanged;
/** The analysis configuration of a spectrum display changed. */
extern const CString kSpectrumConfigChanged;

} // namespace DisplaySignals
