/*
 * Defines the signal names the displays use, each taken from the constant string table when
 * GetConstantCString finds the text there, and otherwise built as a string of its own.
 */
#include "audioviews/displays/DisplaySignals.h"

#include "text/strings/StringExports.h"

namespace {

CString pooled (const char* text)
{
	if (const CString* constant = GetConstantCString (text))
		return *constant;
	return CString (text);
}

} // namespace

namespace DisplaySignals {

const CString kDynamicsChanged (pooled ("dynamicsChanged"));
const CString kEqBandChanged (pooled ("eqBandChanged"));
const CString kFilterChanged (pooled ("filterChanged"));
const CString kEqCurrentChanged (pooled ("eqCurrentChanged"));
const CString kSpectrumConfigChanged (pooled ("spectrumConfigChanged"));

} // namespace DisplaySignals
