#include "audioviews/meters/MeterBallistics.h"
#include "audioviews/meters/IBallisticsListener.h"

#include "core/portable/Truncate.h"
#include "params/IParameter.h"
#include "params/ParamCurve.h"

#include <cmath>

DEFINE_CLASS_HIDDEN (MeterBallistics, Object, "MeterBallistics");

namespace {

constexpr double kFullScale = 0.99;
constexpr double kBottom = 0.01;
constexpr double kInvertedBottom = 0.95; // in process only
constexpr double kSettleTolerance = 0.02;
constexpr int64_t kNoSignalTime = 100;
// The direction of a release: index 1 for a normal meter, 0 for an inverted one.
constexpr double kReleaseDirection[2] = {1.0, -1.0};

/** a - b, saturated: times may come from any clock. */
int64_t elapsed (int64_t a, int64_t b)
{
	int64_t result = 0;
	if (__builtin_sub_overflow (a, b, &result))
		return a < b ? INT64_MIN : INT64_MAX;
	return result;
}

int64_t later (int64_t a, int64_t b)
{
	int64_t result = 0;
	if (__builtin_add_overflow (a, b, &result))
		return b < 0 ? INT64_MIN : INT64_MAX;
	return result;
}

double positionOf (IParameter* param)
{
	return param ? toNormalizedCurve (param, param->getNormalized ()) : 0.;
}

} // namespace

MeterBallistics::~MeterBallistics ()
{
	peakParam = nullptr;
	levelParam = nullptr;
}

void MeterBallistics::setLevelParam (IParameter* param)
{
	levelParam = AutoPtr<IParameter>::shared (param);
}

void MeterBallistics::setPeakParam (IParameter* param)
{
	peakParam = AutoPtr<IParameter>::shared (param);
}

void MeterBallistics::setHoldTime (float seconds)
{
	holdTime = Core::truncateToInt64 (double (seconds * 1000.f));
}

void MeterBallistics::setReleaseTime (double seconds)
{
	double milliseconds = seconds * 1000.;
	// Written so that NaN also becomes 1 ms.
	releaseTime = milliseconds >= 1. ? milliseconds : 1.;
}

void MeterBallistics::setFrozen (bool frozen)
{
	state = uint32_t (frozen) | 4u;
}

void MeterBallistics::startRelease (double toward)
{
	target = toward;
	step = kReleaseDirection[inverted ? 0 : 1] / releaseTime;
	state = kReleasing;
}

void MeterBallistics::releaseTo (double targetPosition)
{
	startRelease (targetPosition);
}

void MeterBallistics::putLevel (double position, int64_t now)
{
	lastLevelTime = now;
	levelParam->setNormalized (Core::narrowToFloat (fromNormalizedCurve (levelParam, position)), false);
	if (listener)
		listener->levelChanged (levelParam);
}

void MeterBallistics::putPeak (double position, int64_t now)
{
	peakTime = now;
	peakParam->setNormalized (Core::narrowToFloat (fromNormalizedCurve (peakParam, position)), false);
}

void MeterBallistics::peakStep (double x, int64_t now)
{
	if (!peakParam)
		return;
	double peak = positionOf (peakParam);
	if ((inverted ? peak > x : peak < x) || peakTime == 0)
		putPeak (x, now);
}

void MeterBallistics::setLevel (double position, int64_t now)
{
	if (levelParam)
		putLevel (position, now);
}

float MeterBallistics::getLevel () const
{
	return float (positionOf (levelParam));
}

float MeterBallistics::getPeak () const
{
	return float (positionOf (peakParam));
}

void MeterBallistics::process (float position, int64_t now)
{
	// A NaN would become the level and then every comparison would fail.
	if (!levelParam || std::isnan (position))
		return;
	double v = position;
	if (state == kFrozen)
	{
		peakStep (v, now);
		return;
	}
	if (inverted ? v < kBottom : v > kFullScale)
	{
		state = kLimit;
		double x = inverted ? 0. : 1.;
		putLevel (x, now);
		peakStep (x, now);
		return;
	}
	if (inverted ? v > kInvertedBottom : v < kBottom)
	{
		if (state == kIdle)
			putLevel (v, now);
		else
			startRelease (bottom ());
		peakStep (v, now);
		return;
	}
	double current = positionOf (levelParam);
	if (v == current || std::fabs (v - current) < kSettleTolerance)
	{
		state = kSettled;
		lastLevelTime = now;
	}
	else if (inverted ? v > current : v < current)
		startRelease (v);
	else
	{
		state = kRising;
		putLevel (v, now);
	}
	peakStep (v, now);
}

void MeterBallistics::tick (int64_t now)
{
	if (!levelParam)
		return;
	bool peakDue = peakParam && now > later (peakTime, holdTime);
	if (state == kReleasing)
	{
		int64_t e = elapsed (now, lastLevelTime);
		if (e > 0)
		{
			double next = positionOf (levelParam) + double (e) * step;
			double x = next;
			if (inverted ? next > kFullScale : next < kBottom)
			{
				state = kIdle;
				x = bottom ();
			}
			else if (e > kNoSignalTime && (inverted ? next > target : next < target))
			{
				state = kSettled;
				x = target;
			}
			putLevel (x, now);
			if (peakDue)
				putPeak (x, now);
			return;
		}
	}
	else if (state == kLimit || state == kRising || state == kSettled)
	{
		// No reading has changed or confirmed the level for a while: fall.
		if (elapsed (now, lastLevelTime) > kNoSignalTime)
		{
			lastLevelTime = now;
			startRelease (bottom ());
		}
	}
	// The level did not move (idle, frozen, or waiting): the held peak drops
	// to it when the hold time is over. Read only then: reading a parameter
	// through its curve is the costly part of a tick.
	if (peakDue)
		putPeak (positionOf (levelParam), now);
}
