#pragma once
// Turns a stream of raw meter readings into the movement of a meter: the
// level jumps up at once, falls back at 1 / releaseTime of the full height per
// millisecond, falls to the bottom when no reading changed or confirmed it
// for more than 100 ms, and a held peak keeps the highest level for the hold
// time. It drives a level and a peak parameter; all values are display
// positions 0..1 (the parameter's normalized value through its curve), all
// times milliseconds passed in by the caller.

#include "core/object/Object.h"

#include <cstdint>

struct IBallisticsListener;
struct IParameter;

class MeterBallistics: public Object
{
public:
	DECLARE_CLASS (MeterBallistics, Object)

	enum State : uint32_t
	{
		kIdle = 0,
		kLimit = 1,     ///< a reading at full scale
		kRising = 2,    ///< a reading above the level
		kReleasing = 3, ///< moving toward the target
		kSettled = 4,   ///< a reading close to the level
		kFrozen = 5     ///< only the peak moves
	};

	MeterBallistics () = default;
	~MeterBallistics () override;

	/** Retained; null for none. */
	void setLevelParam (IParameter* param);
	void setPeakParam (IParameter* param);
	IParameter* getLevelParam () const { return levelParam; }
	IParameter* getPeakParam () const { return peakParam; }
	/** The meter rests at the top and moves downward. */
	void setInverted (bool state) { inverted = state; }
	void setHoldTime (float seconds);
	/** At least 1 ms. */
	void setReleaseTime (double seconds);
	/** Not retained. */
	void setListener (IBallisticsListener* newListener) { listener = newListener; }
	/** Frozen, or settled for false. */
	void setFrozen (bool state);
	void releaseTo (double targetPosition);

	/** One reading; a NaN reading is dropped. */
	void process (float position, int64_t now);
	/** Sets the level without changing the state. */
	void setLevel (double position, int64_t now);
	/** 0 without a level parameter. */
	float getLevel () const;
	/** 0 without a peak parameter. */
	float getPeak () const;
	/** One time step. */
	void tick (int64_t now);

	State getState () const { return State (state); }
	int64_t getHoldTime () const { return holdTime; }
	double getReleaseTime () const { return releaseTime; }

private:
	AutoPtr<IParameter> levelParam;
	AutoPtr<IParameter> peakParam;
	int64_t lastLevelTime = 0;
	int64_t peakTime = 0; ///< 0: no peak held
	int64_t holdTime = 3000;
	double target = 0.;
	double releaseTime = 500.;
	double step = 0.;
	bool inverted = false;
	uint32_t state = kIdle;
	IBallisticsListener* listener = nullptr;

	void putLevel (double position, int64_t now);
	void putPeak (double position, int64_t now);
	void startRelease (double toward);
	/** The peak follows x when x lies beyond it or no peak is held. */
	void peakStep (double x, int64_t now);
	/** Where the meter rests: 0, or 1 for an inverted meter. */
	double bottom () const { return inverted ? 1. : 0.; }
};
