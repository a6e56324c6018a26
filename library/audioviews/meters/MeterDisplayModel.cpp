/*
 * Holds the level, marker and loudness parameters that a meter shows, together with the dB scale
 * they share, and tells listeners about changes. The value setters only raise a flag, which
 * flushChanges turns into a single notification, while update finds changes by comparing the
 * parameters with snapshots. One scale curve reads this model's scale in place, so a new range
 * reaches the parameters that use it at once. Slots must exist before a meter can be made or set,
 * and setChannelCount provides them.
 */
#include "audioviews/meters/MeterDisplayModel.h"
#include "audioviews/meters/MeterLevelFormatter.h"

#include "core/values/String.h"
#include "params/FloatParam.h"
#include "params/IParameter.h"
#include "params/ParamCurve.h"
#include "params/ParamList.h"
#include "platform/system/PlugInManager.h"
#include "storage/IFormatter.h"
#include "storage/ValueCurve.h"

#include <cmath>
#include <cstdio>
#include <cstring>

DEFINE_CLASS_HIDDEN (MeterDisplayModel, Object, "MeterDisplayModel");

namespace {

/** A new float parameter with one reference, or null: made by its class id
    through the plug-in manager. */
IParameter* newMeterParam ()
{
	return GetPlugInManager ()->createObject<IParameter> (FloatParam::kClassUID);
}

// The loudness parameters: names as stored and looked up ("loundess" is
// their spelling), tags as four-character codes.
struct LoudnessRow
{
	const char* name;
	uint32_t tag;
};

// Packs four characters with the first in the highest byte: 'L', 'M', 'o', 'm' gives 0x4C4D6F6D.
// The casts to uint8_t keep a negative char from spreading its sign bits over the other bytes.
constexpr uint32_t fourCC (char a, char b, char c, char d)
{
	return uint32_t (uint8_t (a)) << 24 | uint32_t (uint8_t (b)) << 16 | uint32_t (uint8_t (c)) << 8 | uint8_t (d);
}

// The row number is the loudness index that createLoudnessParams and the loudness getters use, so
// moving a row changes which parameter an index means.
const LoudnessRow kLoudnessRows[MeterDisplayModel::kLoudnessCount] = {
	{"loundessMomentary", fourCC ('L', 'M', 'o', 'm')}, {"loundessShortTerm", fourCC ('L', 'S', 'h', 'T')},
	{"loudnessIntegral", fourCC ('L', 'I', 'n', 't')},  {"loudnessRangeMin", fourCC ('L', 'R', 'M', 'n')},
	{"loudnessRangeMax", fourCC ('L', 'R', 'M', 'x')},
};

bool isKind (int32_t kind)
{
	// Checked before a caller's kind indexes meters, which has one array for each of the
	// kMeterKinds kinds.
	return kind >= 0 && kind < MeterDisplayModel::kMeterKinds;
}

double positionOf (IParameter* param)
{
	// A missing parameter gives -1, which lies outside the normalized range of 0 to 1 and so
	// cannot be taken for a position.
	return param ? toNormalizedCurve (param, param->getNormalized ()) : -1.;
}

double valueOf (IParameter* param)
{
	// Here -1 is also a possible level in dB, so a caller that must know whether there is a
	// parameter asks getMeter or getLoudnessParam.
	if (param == nullptr)
		return -1.;
	Variant value = param->getValue ();
	if (value.isInt ())
		return double (value.getInt ());
	// A value that is neither an integer nor a float counts as 0.
	return value.isFloat () ? value.getFloat () : 0.;
}

/** Bounded by the parameter; false when there is none or nothing changes. */
bool assign (IParameter* param, double value)
{
	if (param == nullptr)
		return false;
	// Bounded before the comparison, so that a value beyond the range is no change once the
	// parameter stands at its limit: with a maximum of 0, setting 5 on a parameter at 0 returns
	// false.
	Variant bounded = param->boundValue (Variant (value));
	if (bounded == param->getValue ())
		return false;
	param->setValue (bounded, false);
	return true;
}

/** Takes a copy of the value when it differs from the snapshot. */
bool takeSnapshot (Variant& snapshot, IParameter* param)
{
	Variant value = param->getValue ();
	if (value == snapshot)
		return false;
	snapshot = value;
	return true;
}

} // namespace

MeterDisplayModel::MeterDisplayModel ()
: scaleCurve (new MeterScaleCurve (this, scale)),
  formatter (new MeterLevelFormatter (MeterLevelFormatter::kAutomaticDecimals, -144.f))
{
	// Outside loudness mode the formatter's floor follows the scale's minimum; in loudness mode it
	// stays at -144.
	if (!hasOption (kLoudnessMode))
		formatter->setFloor (scale.min);
}

MeterDisplayModel::~MeterDisplayModel ()
{
	// Meter parameters may keep the scale curve beyond the model.
	scaleCurve->detachModel ();
}

// The parameters are shared with the copy, so a level set through one model is seen through the
// other. The scale, the thresholds and the snapshots become the copy's own.
Object* MeterDisplayModel::clone () const
{
	auto* copy = new MeterDisplayModel;
	copy->owner = owner;
	copy->markerParam = markerParam;
	copy->scale = scale;
	copy->warningLevel = warningLevel;
	copy->clipLevel = clipLevel;
	copy->channelCount = channelCount;
	for (int32_t kind = 0; kind < kMeterKinds; kind++)
	{
		copy->meters[kind] = meters[kind];
		copy->meterSnapshots[kind] = meterSnapshots[kind];
	}
	for (int32_t i = 0; i < kLoudnessCount; i++)
	{
		copy->loudness[i] = loudness[i];
		copy->loudnessSnapshots[i] = loudnessSnapshots[i];
	}
	copy->listeners = listeners;
	// A scale curve of its own: a shared one would read this model after it
	// has gone.
	copy->scaleCurve->setValueCurve (scaleCurve->getValueCurve ());
	const Core::Vector<float>& ticks = scaleCurve->getTickValues ();
	copy->scaleCurve->setTickValues (ticks.begin (), ticks.count ());
	// This replaces the formatter that the copy's constructor made, so a floor set by either model
	// holds for both.
	copy->formatter = formatter;
	return copy;
}

void MeterDisplayModel::setOption (uint32_t mask, bool state)
{
	if (state)
		scale.options |= mask;
	else
		scale.options &= ~mask;
}

// Gives each kind at least count slots and takes none away. Room is reserved in all arrays before
// the first slot is added, so a failed allocation leaves them at equal length, which the range
// checks against meterSlots rely on.
bool MeterDisplayModel::growMeters (int32_t count)
{
	if (meterSlots () >= count)
		return true;
	for (Core::Vector<AutoPtr<IParameter>>& array : meters)
		if (!array.resize (count))
			return false;
	for (Core::Vector<AutoPtr<IParameter>>& array : meters)
		while (array.count () < count)
			array.add (AutoPtr<IParameter> ());
	return true;
}

// A lower count keeps the slots and their parameters, so raising it again brings back the old
// meters. A negative count is taken as 0, and an unchanged one tells nobody.
void MeterDisplayModel::setChannelCount (int32_t count)
{
	if (count < 0)
		count = 0;
	if (count == channelCount)
		return;
	growMeters (count);
	channelCount = count;
	notifyListeners (IMeterModelListener::kChannelCountChanged);
}

void MeterDisplayModel::setThresholds (float warningDb, float clipDb)
{
	warningLevel = warningDb;
	clipLevel = clipDb;
	notifyListeners (IMeterModelListener::kThresholdsChanged);
}

void MeterDisplayModel::setScaleFields (float minDb, float maxDb)
{
	scale.min = minDb;
	scale.max = maxDb;
	// The two limits must differ, as the span is divided by. For -60 to 0 dB it is 60, and the
	// factor turns -30 dB into (-30 + 60) / 60 = 0.5.
	scale.span = std::fabs (maxDb - minDb);
	scale.factor = 1.f / scale.span;
	if (!hasOption (kLoudnessMode))
		formatter->setFloor (minDb);
	// Meters made before the scale take its range, so that the order of the
	// set-up does not matter; each keeps its level, bounded by the new range.
	for (int32_t kind = 0; kind < kMeterKinds; kind++)
		for (int32_t channel = 0; channel < meterSlots (); channel++)
			if (IParameter* meter = meters[kind][channel])
			{
				// Read before the limits move, so that the new range bounds the old level: -70 dB
				// becomes -60 under a new minimum of -60.
				double level = valueOf (meter);
				meter->setMin (Variant (double (scale.min)));
				meter->setMax (Variant (double (scale.max)));
				meter->setValue (meter->boundValue (Variant (level)), false);
			}
}

// A null curve leaves the scale as it is. A later setScaleRange changes the range alone and leaves
// the curve set here in use.
void MeterDisplayModel::setScale (const ValueCurve* curve)
{
	if (curve == nullptr)
		return;
	setScaleFields (curve->getMin (), curve->getMax ());
	scaleCurve->setValueCurve (curve);
}

void MeterDisplayModel::setScaleRange (float minDb, float maxDb)
{
	setScaleFields (minDb, maxDb);
}

void MeterDisplayModel::setScaleValues (const float* values, int32_t count)
{
	// An empty list brings back the built-in tick tables of the curve.
	scaleCurve->setTickValues (values, count);
}

void MeterDisplayModel::setEnabled (bool state)
{
	if (state == isEnabled ())
		return;
	// The option is stored the other way round: its bit is set while the model is disabled.
	setOption (kDisabled, !state);
	notifyListeners (IMeterModelListener::kEnabledChanged);
}

IScaleProvider* MeterDisplayModel::getScaleProvider () const
{
	return scaleCurve->asScaleProvider ();
}

void MeterDisplayModel::addListener (IMeterModelListener* listener)
{
	listeners.add (listener);
}

void MeterDisplayModel::removeListener (IMeterModelListener* listener)
{
	listeners.remove (listener);
}

void MeterDisplayModel::notifyListeners (int32_t reason)
{
	// By index: a listener may remove itself while it is told.
	for (int32_t i = 0; i < listeners.count (); i++)
		listeners[i]->meterModelChanged (reason);
}

// Fills only an empty slot, so an existing meter gives null, as do a wrong kind or channel. The
// slot's reference keeps the parameter alive when the local one goes, and the caller gets a
// pointer it does not own.
IParameter* MeterDisplayModel::createMeter (int32_t kind, int32_t channel)
{
	if (!isKind (kind) || channel < 0 || channel >= meterSlots () || meters[kind][channel])
		return nullptr;
	AutoPtr<IParameter> param (newMeterParam ());
	if (!param || !setMeter (kind, channel, param))
		return nullptr;
	return param;
}

// Null empties the slot. A curve or formatter that the parameter already has is kept, but its
// range is replaced by the scale's and its value is reset to the minimum, so a level has to be set
// after this call.
bool MeterDisplayModel::setMeter (int32_t kind, int32_t channel, IParameter* param)
{
	if (!isKind (kind) || channel < 0 || channel >= meterSlots ())
		return false;
	if (param)
	{
		if (param->getCurve () == nullptr)
			param->setCurve (scaleCurve->asCurve ());
		if ((kind == kPeak || kind == kPeak2) && param->getFormatter () == nullptr)
			param->setFormatter (formatter);
		param->setMin (Variant (double (scale.min)));
		param->setMax (Variant (double (scale.max)));
		param->setValue (param->getMin (), false);
	}
	meters[kind][channel] = AutoPtr<IParameter>::shared (param);
	return true;
}

IParameter* MeterDisplayModel::getMeter (int32_t kind, int32_t channel) const
{
	if (!isKind (kind) || channel < 0 || channel >= meterSlots ())
		return nullptr;
	return meters[kind][channel];
}

double MeterDisplayModel::getMeterPosition (int32_t kind, int32_t channel) const
{
	return positionOf (getMeter (kind, channel));
}

double MeterDisplayModel::getMeterValue (int32_t kind, int32_t channel) const
{
	return valueOf (getMeter (kind, channel));
}

bool MeterDisplayModel::setMeterValue (int32_t kind, int32_t channel, double value)
{
	if (!assign (getMeter (kind, channel), value))
		return false;
	// Listeners hear of this at the next flushChanges, so many levels set in one pass cost one
	// notification.
	setOption (kValueChanged, true);
	return true;
}

void MeterDisplayModel::setMarkerParam (IParameter* param)
{
	markerParam = AutoPtr<IParameter>::shared (param);
}

double MeterDisplayModel::getMarkerValue () const
{
	// Without a marker the value is 0, not the -1 that valueOf gives for a missing parameter.
	return markerParam ? valueOf (markerParam) : 0.;
}

bool MeterDisplayModel::setMarkerValue (double value)
{
	if (!assign (markerParam, value))
		return false;
	setOption (kValueChanged, true);
	return true;
}

void MeterDisplayModel::flushChanges ()
{
	if (!hasOption (kValueChanged))
		return;
	// Cleared before the listeners are told, so that a value they set in turn raises the flag
	// again for the next flush.
	setOption (kValueChanged, false);
	notifyListeners (IMeterModelListener::kValuesChanged);
}

// Creates only the missing parameters, so a repeated call adds nothing once they exist. They take
// the range the scale has now; after a later change updateLoudnessParams has to be called, as
// setScaleFields adjusts the meters alone.
void MeterDisplayModel::createLoudnessParams (ParamList& list)
{
	for (int32_t i = 0; i < kLoudnessCount; i++)
		if (!loudness[i])
			loudness[i] = AutoPtr<IParameter>::shared (
				list.addFloat (kLoudnessRows[i].name, kLoudnessRows[i].tag, scale.min, scale.max));
}

IParameter* MeterDisplayModel::getLoudnessParam (int32_t index) const
{
	return index >= 0 && index < kLoudnessCount ? loudness[index].get () : nullptr;
}

void MeterDisplayModel::updateLoudnessParams (IFormatter* loudnessFormatter)
{
	for (AutoPtr<IParameter>& param : loudness)
		if (param)
		{
			param->setMin (Variant (double (scale.min)));
			param->setMax (Variant (double (scale.max)));
			param->setFormatter (loudnessFormatter);
		}
}

double MeterDisplayModel::getLoudnessPosition (int32_t index) const
{
	return positionOf (getLoudnessParam (index));
}

double MeterDisplayModel::getLoudnessValue (int32_t index) const
{
	return valueOf (getLoudnessParam (index));
}

bool MeterDisplayModel::setLoudnessValue (int32_t index, double value)
{
	if (!assign (getLoudnessParam (index), value))
		return false;
	setOption (kValueChanged, true);
	return true;
}

// Finds changes made directly to the parameters, not just those made through the setters. Without
// listeners the snapshots stay as they are, so the first call after one is added reports what has
// changed meanwhile. The flag that flushChanges reads plays no part here.
void MeterDisplayModel::update ()
{
	if (listeners.isEmpty ())
		return;
	int32_t slots = meterSlots ();
	bool changed = false;
	for (int32_t kind = 0; kind < kMeterKinds; kind++)
	{
		Core::Vector<Variant>& snapshots = meterSnapshots[kind];
		// The resize reserves room without adding entries, hence the loop. If it fails, the
		// channels below are limited to the snapshots there are.
		if (snapshots.count () < slots && snapshots.resize (slots))
			while (snapshots.count () < slots)
				snapshots.add (Variant ());
		int32_t channels = slots < snapshots.count () ? slots : snapshots.count ();
		// A snapshot is taken for each parameter even after a change is found; stopping early
		// would leave old snapshots behind and report the same pass of changes again at the next
		// update.
		for (int32_t channel = 0; channel < channels; channel++)
			if (IParameter* param = meters[kind][channel])
				changed |= takeSnapshot (snapshots[channel], param);
	}
	for (int32_t i = 0; i < kLoudnessCount; i++)
		if (loudness[i])
			changed |= takeSnapshot (loudnessSnapshots[i], loudness[i]);
	if (changed)
		notifyListeners (IMeterModelListener::kValuesChanged);
}

bool MeterDisplayModel::sameScale (const MeterDisplayModel& other) const
{
	// Limits and thresholds are compared exactly; the tick values and the value curve take no
	// part.
	return scale.isFaderScale () == other.scale.isFaderScale () && scale.min == other.scale.min &&
	       scale.max == other.scale.max && warningLevel == other.warningLevel && clipLevel == other.clipLevel;
}

// The key is appended to the text, which stays unchanged when the provider is no MeterScaleCurve.
// The value curve enters by the low 32 bits of its address, so two equal curves at different
// addresses normally give different keys.
void MeterDisplayModel::makeScaleKey (String& text, IScaleProvider* provider)
{
	auto* curve = unknownCast<MeterScaleCurve> (provider);
	if (curve == nullptr)
		return;
	const MeterScale& scale = curve->getScale ();
	const Core::Vector<float>& ticks = curve->getTickValues ();
	// The first 16 tick values enter the hash.
	uint32_t hash = 0;
	for (int32_t i = 0; i < ticks.count () && i < 16; i++)
	{
		uint32_t bits = 0;
		std::memcpy (&bits, &ticks[i], sizeof (bits));
		// For the ticks 0 and 1 the bits are 0 and 0x3F800000, which gives 1065353216, the same
		// hash as for a lone 1; the tick count beside it in the key tells the two apart.
		hash = hash * 65599u + bits;
	}
	char buffer[256];
	std::snprintf (buffer, sizeof (buffer), "%x_%d_%f_%f_%d_%d",
	               unsigned (reinterpret_cast<uintptr_t> (curve->getValueCurve ()) & 0xFFFFFFFFu),
	               scale.isFaderScale () ? 1 : 0, double (scale.min), double (scale.max), int (ticks.count ()),
	               int (int32_t (hash)));
	text.appendASCII (buffer);
}
