// The speaker's meter models, the positions of levels on them and on device
// parameters, the peak or RMS mode and the idle pass that ages the meters.

#include "speaker/SpeakerComponent.h"

#include "audioviews/meters/MeterDisplayModel.h"
#include "core/values/Variant.h"
#include "params/IParameter.h"
#include "platform/system/SystemTicks.h"
#include "storage/ValueCurve.h"

#include <cmath>

namespace {

// Display modes held in the model's option bits 1 to 3.
constexpr uint32_t kModeMask =
	MeterDisplayModel::kShowLevel | MeterDisplayModel::kShowPeak | MeterDisplayModel::kShowLevel2;
// Peak mode draws level and peak, RMS mode only the second level; the two share no bit, so setMode
// has to clear the whole mask before it sets one.
constexpr uint32_t kPeakMode = MeterDisplayModel::kShowLevel | MeterDisplayModel::kShowPeak;
constexpr uint32_t kRmsMode = MeterDisplayModel::kShowLevel2;

// Each point pairs a position from 0 to 1 with a level in decibels. On the main scale 0 dB lies at
// 0.8, so the top fifth is left to the 6 dB above it, while the lowest quarter covers the 36 dB
// from -72 to -36.
const SegmentCurve::Point kMainPoints[] = {{0.f, -72.f}, {0.25f, -36.f}, {0.5f, -12.f}, {0.8f, 0.f}, {1.f, 6.f}};
const SegmentCurve::Point kDevPoints[] = {{0.f, -72.f}, {0.25f, -32.f}, {0.5f, -12.f}, {0.75f, -6.f}, {1.f, 0.f}};
const SegmentCurve::Point kCompPoints[] = {{0.f, -56.f}, {1.f, 0.f}};
const float kMainMarks[] = {-60.f, -36.f, -24.f, -12.f, -6.f, 0.f, 6.f};
const float kDevMarks[] = {-48.f, -36.f, -24.f, -12.f, -9.f, -6.f, -3.f};
const float kCompMarks[] = {-48.f, -36.f, -24.f, -12.f, -6.f};

// Built once and shared by all models of a kind.
const SegmentCurve& mainCurve ()
{
	// The models are given the curve's address, which a static object keeps valid to the end of
	// the program. The count must match the point array.
	static const SegmentCurve curve (5, kMainPoints);
	return curve;
}

const SegmentCurve& devCurve ()
{
	static const SegmentCurve curve (5, kDevPoints);
	return curve;
}

const SegmentCurve& compCurve ()
{
	static const SegmentCurve curve (2, kCompPoints);
	return curve;
}

void setMode (MeterDisplayModel& model, uint32_t mode)
{
	model.setOptions ((model.getOptions () & ~kModeMask) | mode);
}

// Returns a new model that the caller has to own; the getters hand it straight to an AutoPtr. The
// ballistics belong to the speaker and are wired to the model's meters, so later ticks move them.
// With a null second, no meters of the second level are made. markCount must equal the length of
// marks.
MeterDisplayModel* makeModel (uint32_t mode, float low, float high, MeterBallistics* first, MeterBallistics* second,
                              const SegmentCurve& curve, const float* marks, int32_t markCount)
{
	auto* model = new MeterDisplayModel;
	model->setChannelCount (1);
	model->setThresholds (low, high);
	setMode (*model, mode);
	model->setScale (&curve);
	model->setScaleValues (marks, markCount);
	if (first)
	{
		first->setLevelParam (model->createMeter (MeterDisplayModel::kLevel, 0));
		first->setPeakParam (model->createMeter (MeterDisplayModel::kPeak, 0));
		first->setReleaseTime (1.0);
	}
	if (second)
	{
		second->setLevelParam (model->createMeter (MeterDisplayModel::kLevel2, 0));
		second->setPeakParam (model->createMeter (MeterDisplayModel::kPeak2, 0));
		second->setReleaseTime (1.0);
	}
	return model;
}

} // namespace

// Made on the first call with create set; without it the result is null until then, so a mere
// query builds nothing.
MeterDisplayModel* SpeakerComponent::getMainMeterModel (bool create)
{
	if (!mainMeterModel && create)
		mainMeterModel = AutoPtr<MeterDisplayModel> (
			makeModel (kPeakMode, -6.f, 6.f, &mainBallistics, nullptr, mainCurve (), kMainMarks, 7));
	return mainMeterModel;
}

MeterDisplayModel* SpeakerComponent::getDevMeterModel (bool create)
{
	if (!devMeterModel && create)
		devMeterModel = AutoPtr<MeterDisplayModel> (
			makeModel (kRmsMode, -12.f, -6.f, &devBallisticsA, &devBallisticsB, devCurve (), kDevMarks, 7));
	return devMeterModel;
}

MeterDisplayModel* SpeakerComponent::getOutputMeterModel (int32_t index, bool create)
{
	// The bound is the size of the array, whereas applyMeterMode and onIdle visit just the first
	// getOutputCount () entries.
	if (index < 0 || index >= kMaxOutputs)
		return nullptr;
	AutoPtr<MeterDisplayModel>& slot = outputMeterModels[index];
	if (!slot && create)
		slot = AutoPtr<MeterDisplayModel> (makeModel (kRmsMode, -12.f, -6.f, &outputLevelBallistics[index][0],
		                                              &outputLevelBallistics[index][1], devCurve (), kDevMarks, 7));
	return slot;
}

MeterDisplayModel* SpeakerComponent::getCompMeterModel (bool create)
{
	if (!compMeterModel && create)
		compMeterModel = AutoPtr<MeterDisplayModel> (
			makeModel (kPeakMode, -12.f, -6.f, &compLevelBallistics, nullptr, compCurve (), kCompMarks, 5));
	return compMeterModel;
}

float SpeakerComponent::levelToDb (float level)
{
	// The limit is the level of -144 dB (10 to the power -7.2), so the result is continuous there:
	// 0.5 gives about -6 dB. Zero, negative values and NaN fail the comparison and get the floor,
	// never reaching the logarithm.
	if (double (level) >= 6.309573444802e-8)
		return 20.f * std::log10 (level);
	return -144.f;
}

float SpeakerComponent::modelPosition (MeterDisplayModel& model, float decibels)
{
	float low = model.getScaleMin ();
	float span = model.getScaleMax () - low;
	// On a scale from -56 to 0, -28 dB gives 28 / 56 = 0.5. An empty scale gives 0 instead of a
	// division by zero, and levels beyond the ends are held at 0 or 1 before the curve is applied.
	float t = span > 0.f ? (decibels - low) / span : 0.f;
	t = t < 0.f ? 0.f : (t > 1.f ? 1.f : t);
	if (MeterScaleCurve* curve = model.getScaleCurve ())
		return float (curve->linearToCurve (t));
	return t;
}

float SpeakerComponent::paramPosition (IParameter& param, float decibels)
{
	float low = param.getMin ().asFloat32 ();
	float high = param.getMax ().asFloat32 ();
	// An empty or reversed range has no position to give.
	if (!(high > low))
		return 0.f;
	// Not clamped, unlike modelPosition: in a range from -60 to 0, a level of 6 dB gives 66 / 60 =
	// 1.1.
	return (decibels - low) / (high - low);
}

// Reaches only the device and output models that already exist; the main and compressor models
// stay in peak mode. A model made afterwards starts in RMS mode until this runs again. Without the
// parameter, peak mode applies.
void SpeakerComponent::applyMeterMode ()
{
	uint32_t mode = peakRms && peakRms->getValue ().asInt () == 1 ? kRmsMode : kPeakMode;
	if (devMeterModel)
		setMode (*devMeterModel, mode);
	for (int32_t i = 0; i < getOutputCount (); i++)
		if (outputMeterModels[i])
			setMode (*outputMeterModels[i], mode);
}

void SpeakerComponent::onIdle ()
{
	// Read once, so that all ballistics of this pass age to the same moment.
	int64_t now = GetSystemTicks ();
	int32_t outputs = getOutputCount ();
	for (int32_t i = 0; i < outputs; i++)
	{
		// The ballistics set the meters' parameters themselves: the models
		// find out what changed and tell their views.
		if (outputMeterModels[i])
			outputMeterModels[i]->update ();
		outputBallisticsA[i].tick (now);
		outputBallisticsB[i].tick (now);
	}
	for (MeterDisplayModel* each : {mainMeterModel.get (), devMeterModel.get (), compMeterModel.get ()})
		if (each)
			each->update ();
	for (int32_t i = 0; i < outputs; i++)
		outputLevelBallistics[i][0].tick (now);
	for (int32_t i = 0; i < outputs; i++)
		outputLevelBallistics[i][1].tick (now);
	for (MeterBallistics* each :
	     {&devBallisticsA, &devBallisticsB, &mainBallistics, &compLevelBallistics, &levelBallistics})
		each->tick (now);
	// Comes after the ticks, so the parameter gets the main level as aged in this pass.
	if (meter)
		meter->setValue (Variant (double (mainBallistics.getLevel ())), false);
	RemoteComponent::onIdle ();
}
