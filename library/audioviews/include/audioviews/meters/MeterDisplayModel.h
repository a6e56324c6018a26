#pragma once
// The data behind the level meter views: per channel up to four meter
// parameters (level, peak, second level, second peak) on one dB scale, two
// thresholds, an option word, five optional loudness parameters and the
// listeners it tells about changes. The meter values live in float
// parameters whose range is the scale range; the ballistics or any other code
// sets them, and update, run from the owner's idle pass, finds out which
// changed and tells the listeners once.
//
// The meter arrays grow to the largest channel count ever set and never
// shrink; every lookup by channel is bounded by their size, not by the count.

#include "audioviews/meters/IMeterModelListener.h"
#include "audioviews/meters/MeterScaleCurve.h"
#include "core/object/Object.h"
#include "core/portable/Vector.h"
#include "core/values/Variant.h"

struct IFormatter;
struct IParameter;
struct IScaleProvider;
class MeterLevelFormatter;
class ParamList;
class String;
class ValueCurve;

class MeterDisplayModel: public Object
{
public:
	DECLARE_CLASS (MeterDisplayModel, Object)

	enum Options : uint32_t
	{
		kFaderScale = MeterScale::kFaderScale,
		kShowLevel = 1u << 1,
		kShowPeak = 1u << 2,
		kShowLevel2 = 1u << 3,
		kShowPeak2 = 1u << 4,
		kKSystemColors = 1u << 5,
		kExtraMaxTick = MeterScale::kExtraMaxTick,
		kDisabled = 1u << 7,
		kValueChanged = 1u << 8, ///< set by setMeterValue, cleared by flushChanges
		kMarkerBar = 1u << 9,
		kLoudnessMode = 1u << 10, ///< the scale leaves the formatter's floor alone
		kLoudnessRelative = 1u << 11
	};

	enum MeterKind : int32_t
	{
		kLevel = 0,
		kPeak = 1,
		kLevel2 = 2,
		kPeak2 = 3,
		kMeterKinds = 4
	};

	enum LoudnessIndex : int32_t
	{
		kMomentary = 0,
		kShortTerm = 1,
		kIntegrated = 2,
		kRangeMin = 3,
		kRangeMax = 4,
		kLoudnessCount = 5
	};

	/** Scale -60..+6 dB, thresholds -6 and 0 dB, options kShowLevel, no channel. */
	MeterDisplayModel ();
	~MeterDisplayModel () override;
	/** Same owner, options, scale, thresholds, channels, meter, loudness and
	    marker parameters (shared), snapshots and listeners, and the same
	    formatter; a scale curve of its own with the same value curve and
	    tick values. */
	Object* clone () const override;

	uint32_t getOptions () const { return scale.options; }
	void setOptions (uint32_t options) { scale.options = options; }
	void setOption (uint32_t mask, bool state);
	bool hasOption (uint32_t mask) const { return (scale.options & mask) != 0; }

	/** Negative counts count as 0; a change tells the listeners (reason 1). */
	void setChannelCount (int32_t count);
	int32_t getChannelCount () const { return channelCount; }
	/** Tells the listeners (reason 2), changed or not. */
	void setThresholds (float warningDb, float clipDb);
	float getWarningLevel () const { return warningLevel; }
	float getClipLevel () const { return clipLevel; }
	/** Takes the range of the curve, which becomes the scale layout; not
	    retained: the caller keeps it alive as long as the model. Null: nothing. */
	void setScale (const ValueCurve* curve);
	void setScaleRange (float minDb, float maxDb);
	/** The scale's medium and coarse tick values (dB), copied. */
	void setScaleValues (const float* values, int32_t count);
	float getScaleMin () const { return scale.min; }
	float getScaleMax () const { return scale.max; }
	/** A change tells the listeners (reason 3). */
	void setEnabled (bool state);
	bool isEnabled () const { return !hasOption (kDisabled); }
	IScaleProvider* getScaleProvider () const;
	MeterScaleCurve* getScaleCurve () const { return scaleCurve; }
	MeterLevelFormatter* getFormatter () const { return formatter; }

	/** Not retained; duplicates allowed. */
	void addListener (IMeterModelListener* listener);
	/** Removes the first entry. */
	void removeListener (IMeterModelListener* listener);
	void notifyListeners (int32_t reason);

	/** A new float parameter installed as that meter, owned by the model; null
	    when the slot holds one already, the channel or kind is out of range,
	    or the parameter cannot be made. */
	IParameter* createMeter (int32_t kind, int32_t channel);
	/** Installs the parameter (retained) on the scale: the scale curve when
	    it has no curve, the level text for peaks without a formatter, the
	    scale's range, the value at the minimum. Null empties the slot. False
	    out of range. */
	bool setMeter (int32_t kind, int32_t channel, IParameter* param);
	/** Not retained; null out of range. */
	IParameter* getMeter (int32_t kind, int32_t channel) const;
	/** The display position; -1 without a meter. */
	double getMeterPosition (int32_t kind, int32_t channel) const;
	/** The value in dB; -1 without a meter. */
	double getMeterValue (int32_t kind, int32_t channel) const;
	/** Bounded by the parameter; false when there is no meter or the value
	    stays the same, else stored (no update) and kValueChanged set. */
	bool setMeterValue (int32_t kind, int32_t channel, double value);

	/** An optional parameter (retained) whose value the marker bar shows. */
	void setMarkerParam (IParameter* param);
	IParameter* getMarkerParam () const { return markerParam; }
	double getMarkerValue () const;
	bool setMarkerValue (double value);
	/** The object the meter view asks to reset the levels; not retained. */
	void setOwner (IUnknown* newOwner) { owner = newOwner; }
	IUnknown* getOwner () const { return owner; }

	/** With kValueChanged set: tells the listeners (reason 0) and clears it. */
	void flushChanges ();

	/** Adds each missing loudness parameter to the list (addFloat over the
	    scale range) and keeps it. */
	void createLoudnessParams (ParamList& list);
	/** Not retained; null outside 0..4 or when missing. */
	IParameter* getLoudnessParam (int32_t index) const;
	/** The scale range and the formatter for every loudness parameter. */
	void updateLoudnessParams (IFormatter* loudnessFormatter);
	double getLoudnessPosition (int32_t index) const;
	double getLoudnessValue (int32_t index) const;
	bool setLoudnessValue (int32_t index, double value);

	/** Tells the listeners once (reason 0) when any meter or loudness value
	    differs from what the last update saw; nothing without listeners. */
	void update ();

	/** Same fader-scale bit, range and thresholds. */
	bool sameScale (const MeterDisplayModel& other) const;
	/** Appends the key under which views share a rendered scale; nothing
	    unless the provider is a model's scale curve. */
	static void makeScaleKey (String& text, IScaleProvider* provider);

private:
	IUnknown* owner = nullptr;
	AutoPtr<IParameter> markerParam;
	MeterScale scale;
	float warningLevel = -6.f;
	float clipLevel = 0.f;
	int32_t channelCount = 0;
	Core::Vector<AutoPtr<IParameter>> meters[kMeterKinds];
	Core::Vector<Variant> meterSnapshots[kMeterKinds];
	AutoPtr<IParameter> loudness[kLoudnessCount];
	Variant loudnessSnapshots[kLoudnessCount];
	Core::Vector<IMeterModelListener*> listeners {5};
	AutoPtr<MeterScaleCurve> scaleCurve;
	AutoPtr<MeterLevelFormatter> formatter;

	int32_t meterSlots () const { return meters[0].count (); }
	/** Grows all four meter arrays to the count, or none of them. */
	bool growMeters (int32_t count);
	void setScaleFields (float minDb, float maxDb);
};
