/*
 * Converts between control positions and decibels by lookup in shared segment tables, one for
 * meters and one for faders, while a third is only handed out to callers. Both directions narrow
 * their input to float and choose the table by flag, so a round trip must pass the same flag
 * twice.
 */
#include "audioviews/faders/FaderCurve.h"

#include "core/portable/Truncate.h"
#include "params/NamedValueCurves.h"

// Made on first use, so that the conversions work from other units' static
// initializers as well.
const SegmentCurve& FaderCurve::meterLevelTable ()
{
	static const MeterLevelCurve table;
	return table;
}

const SegmentCurve& FaderCurve::faderLevelTable ()
{
	static const FaderLevelCurve table;
	return table;
}

const SegmentCurve& FaderCurve::faderDbTable ()
{
	static const FaderDbCurve table;
	return table;
}

double FaderCurve::positionToDb (bool useMeterTable, double position)
{
	const SegmentCurve& table = useMeterTable ? meterLevelTable () : faderLevelTable ();
	return tableCurveToValue (table, Core::narrowToFloat (position));
}

double FaderCurve::dbToPosition (bool useMeterTable, double decibels)
{
	const SegmentCurve& table = useMeterTable ? meterLevelTable () : faderLevelTable ();
	return tableCurveToNormalized (table, Core::narrowToFloat (decibels));
}
